// The screen of the extras: the starting shape with the mass it is centred on and its width,
// the damping, the drive of the left end and the sound. Each is off by default, where the
// program moves as it did without them.
#pragma once

#include "toolkit/input_screens.h"

#include <cstdint>
#include <string>

// Field numbers, in the order of the definition.
constexpr int16_t extrasFieldShape = 1;
constexpr int16_t extrasFieldP = 2;
constexpr int16_t extrasFieldW = 3;
constexpr int16_t extrasFieldGamma = 4;
constexpr int16_t extrasFieldDriveAmplitude = 5;
constexpr int16_t extrasFieldDriveFrequency = 6;
constexpr int16_t extrasFieldSound = 7;  // an option button: T or F

// Built once, after SetDefaults; the fields keep what the user last typed, also after Esc.
extern InputScreen extrasScreen;

// The screen's own line on the message line, where the data screens ask for <ENTER>.
extern const char* const extrasPrompt;

void BuildExtrasScreen();
// Shows the screen until it is left. A shape code that option_codes.h does not list, a mass p
// outside 1 to N, a width w of 0 or less, and a damping, drive amplitude or drive frequency
// below 0 are refused: named on the message line with a beep, nothing is stored, and the
// screen is shown again with what was typed. Accepting stores every value and puts the string
// into its starting shape; Esc leaves the string as it was.
void ShowExtrasScreen();
// The screen accepted as it stands: its values read and, when none is refused, stored as an
// accepted visit stores them. False with the first refusal, which is said with a beep.
bool TakeExtrasScreen(std::string& refusal);
