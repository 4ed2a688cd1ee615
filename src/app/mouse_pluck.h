// Plucking the string with the mouse while the run menu waits: a press on a mass in the
// cartoon drags that mass with the pointer, and on release the string goes on from there at
// rest, its clock and histories as they were.
#pragma once

// The run menu's wait, plucks included; the menu's choice is in runMenu.
void RunMenuSelect();

// The mass 1 to N whose disc lies under the whole-screen pixel (x, y) of the cartoon, the
// nearest when discs overlap; 0 when there is none.
int MassAt(int x, int y);
