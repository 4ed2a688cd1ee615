// The string's total energy as the energy display counts it, the start it is measured from,
// and how far it has drifted since.
#pragma once

#include "app/string_model.h"

// Every kinetic bar of points 0 to N+1 and every potential bar of springs 0 to N of the
// energy display, added up: microjoules, in the display's units.
double TotalEnergy();

// The string as it was last put into its starting shape, and its total energy then, E0.
// StartingShape notes it.
void NoteStart();
const StringModel& LastStart();
double StartEnergy();

// E/E0 - 1; 0 when E0 is 0 and the string still holds none, infinite when it holds some.
double EnergyDrift();
