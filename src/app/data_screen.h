// The screen that sets the string's data: N, dt, m, k, L0 and the starting shape.
#pragma once

#include <string>

#include "toolkit/input_screens.h"

// Built once, so the fields keep what the user last typed, also after Esc.
extern InputScreen dataScreen;

// Field numbers, in the order of the definition.
constexpr int16_t dataFieldN = 1;
constexpr int16_t dataFieldDt = 2;
constexpr int16_t dataFieldM = 3;
constexpr int16_t dataFieldK = 4;
constexpr int16_t dataFieldL0 = 5;
constexpr int16_t dataFieldAmplitude = 6;
constexpr int16_t dataFieldHarmonic = 7;

void BuildDataScreen();
// Shows the screen until it is left. An accepted screen stores the parameters, derives l and
// barSpan, puts the string into its starting shape and lays out the run display. Values the
// model or the layout cannot take (N below 1, m, amplitude or harmonic not above 0, a time
// step of 0) are refused: each is named on the message line with a beep, nothing is stored,
// and the screen is shown again with what was typed, the last refusal in place of the prompt.
// Accepted data whose time step is at or past the method's stability limit are kept, and said
// so until a key.
void ShowDataScreen();
// The screen accepted as it stands: its values read and, when none is refused, stored as an
// accepted visit stores them. False with the first refusal, which is said with a beep.
bool TakeDataScreen(std::string& refusal);
