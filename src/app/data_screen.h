// The screen that sets the string's data.
#pragma once

void BuildDataScreen();
void ShowDataScreen();
