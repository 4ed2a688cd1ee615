// The editing loop of input screens: overtyping in fixed-width fields, the cursor running
// from field to field, a blinking cursor cell, mouse clicks, and the keys that leave.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/input_screens.h"

// Draws the screen and edits it until a leaving key. Afterwards the header's text holds the
// key's name ("return", "escape", "F1" to "F10", "PgUp", "PgDn", "Home", "End") and its kind
// the number of the field in which it was pressed. A screen without a field holding text
// waits for one key instead: Esc leaves it as "escape", any other key as "return", and the
// header's kind is 0.
void RunInputScreen(InputScreen& screen);

// ---- The loop's parts --------------------------------------------------------------------

enum class InputEvent { none, key, click };

// Edit outcomes: 'n' next field, 'B' previous field, 'U' previous row, 'D' next row, 'S' stay
// (an option button clicked); the leaving ones, '.' Return, '?' Esc, '1' to '9' F1 to F9,
// '0' F10, '<' PgUp, '>' PgDn, '/' Home, '!' End, are exactly those up to '@'.
bool IsLeavingOutcome(char outcome);
std::string LeavingKeyName(char outcome);

// Blinks the cell at (col, row) until a key waits or a click (press then release) is seen;
// the key is left waiting. The cell is drawn in its normal kind at the end.
void WaitBlinking(int16_t col, int16_t row, int16_t kind, const std::string& cellText,
                  InputEvent& event);
// The field and position under the mouse; both are left unchanged when no field is hit.
void MouseCell(const InputScreen& screen, int16_t& field, int16_t& position, bool& hit);
// Edits `field` from its first character; a click may move it to another field.
void EditField(InputScreen& screen, int16_t& field, char& outcome);

// Only kinds 1 to 3 are fields. With no field at all the cursor stays where it is; a row
// search that comes round to its starting field stays on it.
void NextField(const InputScreen& screen, int16_t& current);
void PreviousField(const InputScreen& screen, int16_t& current);
void NextRowField(const InputScreen& screen, int16_t& current);
void PreviousRowField(const InputScreen& screen, int16_t& current);
