// The script reader, as the replay and the window's player use it: any bytes are read or
// refused with one short line, a refused script changes nothing, and a script the replay
// takes the player takes too. Its set lines go to the program's own taker and are set through
// the screens' checks, as at the program's start.
#include <filesystem>

#include "app/settings_by_name.h"
#include "app/state_dump.h"
#include "fuzz_support.h"
#include "platform/replay/replay.h"
#include "platform/script/replay_script.h"
#include "platform/set_ups.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzToolkit();
  SetSetUpTaker(TakeSetUps);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzScreens();
  const std::string startState = StateDumpJson();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // A script that writes files opens (and makes) its folder, and writes nothing there.
  static const std::string folder =
      (std::filesystem::temp_directory_path() / "talvorin-fuzz-outputs").string();
  bool loaded = LoadReplayScriptText(text, folder, error);
  FUZZ_CHECK(loaded == error.empty());
  FUZZ_CHECK(error.find('\n') == std::string::npos);
  FUZZ_CHECK(error.size() < 300);
  for (unsigned char c : error) FUZZ_CHECK(c >= 32 && c <= 126);
  UnloadReplayScript();
  // What the script handed over is set now; a refused script handed nothing.
  const std::string refusal = SetQueuedSetUps();
  if (!loaded) FUZZ_CHECK(refusal.empty() && StateDumpJson() == startState);

  ParsedScript script;
  std::string playError;
  bool played = ReadScriptText(text, script, playError);
  FUZZ_CHECK(played == playError.empty());
  FUZZ_CHECK(!loaded || played);
  if (!played) FUZZ_CHECK(script.steps.empty() && !script.noMouse);
  for (const ScriptStep& step : script.steps) {
    FUZZ_CHECK(step.count >= 1 && step.count <= maxScriptPolls);
    if (step.kind == ScriptStepKind::text) FUZZ_CHECK(step.text.size() == size_t(step.count));
  }
  return 0;
}
