// The table of the string's normal modes for the data in force: each mode's angular frequency
// omega_n, its frequency f_n and period T_n, omega_n/omega_1, and the angular frequency that
// the chosen method gives it at this dt; the starting harmonic's row in yellow. Reached from
// the run menu's help.
#pragma once

#include <string>

constexpr int modeTableRows = 25;  // modes per block; 26 to 50 stand beside 1 to 25

std::string ModeTableTitle();
std::string ModeTableNote();
std::string ModeTableHeader();
// The starting harmonic's colour named, omega_max dt and the method's limit.
std::string ModeTableFoot();
std::string ModeTableRow(int n);

// The table in the input port of the page being drawn, under "Press <Enter> to return to the
// menu."
void DrawModeTable();
// The table until any key, then the top band blank.
void ShowModeTable();
