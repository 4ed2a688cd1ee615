// Values set by name as the page's address and the window's --set hand them over: any text is
// read into set-ups, and each set-up, set as the program sets them at start, is refused with a
// beep and nothing stored, or stored as its screen stores what it accepts.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_screen.h"
#include "app/extras_screen.h"
#include "app/option_codes.h"
#include "app/options_screen.h"
#include "app/settings_by_name.h"
#include "app/state_dump.h"
#include "app/string_model.h"
#include "fuzz_support.h"
#include "toolkit/keyboard_mouse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzToolkit();
  return 0;
}

// The screens' fields as they stand, to see that a refusal leaves every one as it was.
static std::vector<std::string> FieldTexts() {
  std::vector<std::string> texts;
  for (const InputScreen* screen : {&dataScreen, &optionsScreen, &extrasScreen})
    for (int i = 1; i <= (*screen)[0].row; ++i) texts.push_back((*screen)[i].text);
  return texts;
}

// The screen that a name belongs to, as the screens' own labels name their fields.
static bool TakeScreenOf(const std::string& name, std::string& refusal) {
  for (const char* data : {"N", "dt", "m", "k", "L0", "amplitude", "harmonic"})
    if (name == data) return TakeDataScreen(refusal);
  for (const char* extras : {"shape", "at", "width", "damping", "drive", "frequency", "sound"})
    if (name == extras) return TakeExtrasScreen(refusal);
  return TakeOptionsScreen(refusal);
}

// What every screen promises of what it stores, whatever was set before.
static void CheckStoredValues() {
  FUZZ_CHECK(model.N >= 1 && model.N <= maxMasses);
  FUZZ_CHECK(std::isfinite(model.dt) && model.dt != 0);
  FUZZ_CHECK(model.m > 0 && model.amplitude > 0 && model.harmonic > 0);
  FUZZ_CHECK(FindCode(methodCodes, model.method) != nullptr);
  FUZZ_CHECK(FindCode(graphTypeCodes, model.graphType) != nullptr);
  FUZZ_CHECK(FindCode(quantityCodes, model.type1) && FindCode(quantityCodes, model.type2));
  FUZZ_CHECK(model.displayEvery >= 1);
  FUZZ_CHECK(FindCode(shapeCodes, model.shape) != nullptr);
  FUZZ_CHECK(model.w > 0 && model.gamma >= 0);
  FUZZ_CHECK(model.driveAmplitude >= 0 && model.driveFrequency >= 0);
}

// The dump without what a refusal is meant to change: the message line and the beeps.
static std::string StoredState() {
  const std::string dump = StateDumpJson();
  std::string kept;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    end = end == std::string::npos ? dump.size() : end + 1;
    const std::string line = dump.substr(start, end - start);
    if (line.rfind("  \"message\":", 0) != 0 && line.rfind("  \"beeps\":", 0) != 0) kept += line;
    start = end;
  }
  return kept;
}

// One set-up, queued and set as the program sets what it was handed before it runs.
static void SetOne(const std::string& name, const std::string& value) {
  const std::string before = StoredState();
  const std::vector<std::string> fields = FieldTexts();
  const int beeps = BeepsSounded();
  QueueSetUp(name, value);
  const std::string refusal = SetQueuedSetUps();
  FUZZ_CHECK(SetQueuedSetUps().empty());  // the queue was emptied
  if (!refusal.empty()) {
    FUZZ_CHECK(BeepsSounded() > beeps);
    FUZZ_CHECK(StoredState() == before);
    FUZZ_CHECK(FieldTexts() == fields);
  } else {
    FUZZ_CHECK(IsSettingName(name));
    // What was stored is what the screen reads from its fields: taken again, nothing moves.
    const std::string after = StoredState();
    std::string again;
    FUZZ_CHECK(TakeScreenOf(name, again));
    FUZZ_CHECK(StoredState() == after);
  }
  CheckStoredValues();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte says whose text the rest is: the page's or the window's command line's.
  const bool address = data[0] % 2 == 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  StartFuzzScreens();
  if (address) {
    const AddressSetUps read = ReadAddressSetUps(text);
    for (const std::string& script : read.scripts) FUZZ_CHECK(script.find('\n') == std::string::npos);
    for (const auto& [name, value] : read.setUps) {
      FUZZ_CHECK(name != "script" && name.find('\n') == std::string::npos);
      FUZZ_CHECK(name.find('\t') == std::string::npos && value.find('\n') == std::string::npos);
      SetOne(name, value);
    }
    return 0;
  }
  // A line for each --set argument.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string argument = text.substr(start, end - start);
    start = end + 1;
    std::string name, value, error;
    const bool read = ReadSetArgument(argument, name, value, error);
    FUZZ_CHECK(read == error.empty());
    if (!read) {
      FUZZ_CHECK(error.find('\n') == std::string::npos && error.size() < 200);
      continue;
    }
    FUZZ_CHECK(IsSettingName(name) && name + "=" + value == argument);
    for (unsigned char c : value) FUZZ_CHECK(c >= 32 && c != 127);
    SetOne(name, value);
  }
  return 0;
}
