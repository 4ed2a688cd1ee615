// Reading a field: any text of any item kind gives a value, and a report exactly when the
// text is not a number or the item not a number field.
#include <cmath>

#include "fuzz_support.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/input_screens.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzToolkit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes bytes{data, size};
  static InputScreen screen;
  const int16_t number = static_cast<int16_t>(1 + TakeByte(bytes) % inputScreenCapacity);
  screen[0].row = inputScreenCapacity;
  screen[number].kind = static_cast<int16_t>(TakeByte(bytes) % 4);
  screen[number].text = TakeText(bytes, screenTextLength);
  messageLine.text.clear();
  const int beeps = BeepsSounded();
  double value = FieldValue(screen, number);
  const bool reported = BeepsSounded() != beeps;
  FUZZ_CHECK(reported == !messageLine.text.empty());
  if (screen[number].kind != NumberField) FUZZ_CHECK(reported);
  if (reported && screen[number].kind == NumberField) FUZZ_CHECK(value == 0);
  FUZZ_CHECK(!std::isnan(value));
  return 0;
}
