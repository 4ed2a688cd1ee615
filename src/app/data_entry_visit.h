// What the data screen and the options screen share: one visit of a data-entry screen, and
// the refusal of a value that the program cannot take, shown again on the next visit.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/input_screens.h"

constexpr const char* acceptDataPrompt = "Press <ENTER> to accept data";

// Clears the screen, puts the input port below the top band, shows the prompt, or the refusal
// of the last visit when there is one, and the date, and edits the screen until a leaving
// key. True when that key accepts the screen: every leaving key but Esc.
bool VisitDataEntryScreen(InputScreen& screen, const std::string& refusal,
                          const char* prompt = acceptDataPrompt);

// Names a refused value on the message line with a beep. The first refusal of a reading is
// the one kept for the next visit, so the user fixes the values in the order they are read.
// After a field with letters in it the user hears two beeps: its report's, then this one's.
void RefuseEntry(const std::string& message, std::string& refusal);

// The value of a field; false, and the toolkit's report kept as a refusal, for a number too
// large for a real.
bool ReadEntry(const InputScreen& screen, int16_t field, double& value, std::string& refusal);
