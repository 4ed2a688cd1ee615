// The screen that sets the string's data: N, dt, m, k, L0 and the starting shape.
#pragma once

#include "toolkit/input_screens.h"

// Built once, so the fields keep what the user last typed, also after Esc.
extern InputScreen dataScreen;

void BuildDataScreen();
// Shows the screen until it is left. An accepted screen stores the parameters, derives l and
// barSpan, puts the string into its starting shape and lays out the run display. Values the
// model or the layout cannot take (N below 1, m, amplitude or harmonic not above 0, a time
// step of 0) are refused: each is named on the message line with a beep, nothing is stored, and the screen
// is shown again with what was typed, the last refusal in place of the prompt.
void ShowDataScreen();
