// The screen that sets the model's options: the method, the graph type, the two traced masses
// with their quantities, and the steps between two pictures.
#pragma once

#include <string>

#include "toolkit/input_screens.h"

// Built once, after SetDefaults, so the method, graph type and display rate fields start from
// the options in force then; the fields keep what the user last typed, also after Esc.
extern InputScreen optionsScreen;

// Field numbers, in the order of the definition.
constexpr int16_t optionsFieldMethod = 1;
constexpr int16_t optionsFieldGraphType = 2;
constexpr int16_t optionsFieldAtom1 = 3;
constexpr int16_t optionsFieldType1 = 4;
constexpr int16_t optionsFieldAtom2 = 5;
constexpr int16_t optionsFieldType2 = 6;
constexpr int16_t optionsFieldDisplayEvery = 7;

void BuildOptionsScreen();
// Shows the screen until it is left. An accepted screen stores every option rounded to the
// nearest integer (halves to even) and clamped to the 16-bit range. A method, graph type or
// quantity code that its table in option_codes.h does not list, and a Display every below 1,
// are refused: named on the message line with a beep, nothing is stored, and the screen is
// shown again with what was typed. An accepted method whose stability limit the time step
// reaches is kept, and said so until a key.
void ShowOptionsScreen();
// The screen accepted as it stands: its options read and, when none is refused, stored. False
// with the first refusal, which is said with a beep.
bool TakeOptionsScreen(std::string& refusal);
