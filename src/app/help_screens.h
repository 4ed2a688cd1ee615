// The start-up screen, over which the first main-menu choice is made, and the menu help screen.
#pragma once

#include "toolkit/input_screens.h"

extern InputScreen introScreen;
extern InputScreen menuHelpScreen;

// Both screens are labels only, parsed into the InputPort below the top band.
void BuildMenuHelpScreen();
void BuildIntroScreen();
void ShowIntro();     // leaves the choice in mainMenu
void ShowMenuHelp();  // until a key is pressed
