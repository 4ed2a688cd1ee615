// Reading an input screen back after RunInputScreen: the leaving key and the field values.
#pragma once

#include <cstdint>

#include "toolkit/input_screens.h"

// The value of item `number`, blanks removed wherever they stand and a comma read as the
// decimal point (never as a separator of thousands). A text that is not a number, an item
// that is not a NumberField, or a number outside 1 to 50 is reported on the message line with
// a beep; the value is then 0 (or the text's value for a field of another kind whose text is
// a number).
double FieldValue(const InputScreen& screen, int16_t number);

// How a field read: a number, not a number (letters, or not a NumberField), or a number too
// large for a real, which is reported as out of range, with a beep, and gives 0.
enum class FieldReading { number, notNumber, outOfRange };
double FieldValue(const InputScreen& screen, int16_t number, FieldReading& reading);

bool EscapePressed(const InputScreen& screen);  // left with Esc
