// The input-screen definition language: any lines, of any length and bytes, make a screen
// that fits its record.
#include <algorithm>

#include "fuzz_support.h"
#include "toolkit/input_screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes bytes{data, size};
  // The line count may lie outside the buffer's lines on either side.
  int16_t lineCount = static_cast<int16_t>(TakeByte(bytes) % 32 - 3);
  for (auto& line : DefinitionLines) line.clear();
  std::string rest = TakeText(bytes, bytes.size);
  size_t start = 0;
  for (int i = 1; i <= definitionLineCount && start <= rest.size(); ++i) {
    size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    DefinitionLines[i] = rest.substr(start, end - start);
    start = end + 1;
  }
  static InputScreen screen;
  ParseInputScreen(screen, lineCount);
  const int count = screen[0].row;
  FUZZ_CHECK(count >= 0 && count <= inputScreenCapacity);
  FUZZ_CHECK(screen[0].col == 0 && screen[0].kind == 0);
  bool labels = false;
  for (int i = 1; i <= count; ++i) {
    const ScreenItem& item = screen[i];
    FUZZ_CHECK(item.kind >= Label && item.kind <= OptionButton);
    FUZZ_CHECK(item.text.size() <= static_cast<size_t>(screenTextLength));
    FUZZ_CHECK(item.row >= 1 && item.row <= std::min<int>(lineCount, definitionLineCount));
    FUZZ_CHECK(item.col >= 1 && item.col <= screenTextLength + 1);
    if (item.kind == Label) labels = true;
    FUZZ_CHECK(!labels || item.kind == Label);  // every field before every label
    if (item.kind == OptionButton) FUZZ_CHECK(item.text.size() <= 1);
  }
  return 0;
}
