#include "toolkit/input_screen_reading.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "graphics/numbers.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

// Sign, digits with an optional point (at least one digit), optional exponent with digits;
// the whole text. strtod alone would also take hexadecimal, "inf", "nan" and leading blanks.
static bool IsDecimalReal(const std::string& text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// A value too large for a real is out of range: an infinity would run on into the model.
static FieldReading ConvertReal(const std::string& text, double& value) {
  value = 0;
  if (!IsDecimalReal(text)) return FieldReading::notNumber;
  double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return FieldReading::outOfRange;
  value = v;
  return FieldReading::number;
}

double FieldValue(const InputScreen& screen, int16_t number, FieldReading& reading) {
  double value = 0;
  reading = FieldReading::notNumber;
  if (number >= 1 && number <= inputScreenCapacity) {
    std::string text;
    // A decimal comma, as many teachers write it, is the decimal point.
    for (char c : screen[number].text)
      if (c != ' ') text += c == ',' ? '.' : c;
    reading = ConvertReal(text, value);
    if (screen[number].kind != NumberField && reading == FieldReading::number)
      reading = FieldReading::notNumber;
  }
  if (reading != FieldReading::number) {
    const char* what = reading == FieldReading::outOfRange ? "Number out of range in field"
                                                           : "Letters in Numeric field";
    PutMessage(std::string(" INPUT SCREEN ERROR: ") + what + " " + FormatReal(number, 2, 0) + " ");
    Beep();
  }
  return value;
}

double FieldValue(const InputScreen& screen, int16_t number) {
  FieldReading reading;
  return FieldValue(screen, number, reading);
}

bool EscapePressed(const InputScreen& screen) { return screen[0].text == "escape"; }
