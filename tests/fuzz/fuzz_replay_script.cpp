// The replay's script reader: any bytes are read or refused with one short line, and a
// refused script changes nothing.
#include "fuzz_support.h"
#include "platform/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // A folder that is never made: the reader only looks at what is there.
  bool loaded = LoadReplayScriptText(text, "fuzz-output-never-made", error);
  FUZZ_CHECK(loaded == error.empty());
  FUZZ_CHECK(error.find('\n') == std::string::npos);
  FUZZ_CHECK(error.size() < 300);
  for (unsigned char c : error) FUZZ_CHECK(c >= 32 && c <= 126);
  UnloadReplayScript();
  return 0;
}
