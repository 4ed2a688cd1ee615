// The start-up screen, over which the first main-menu choice is made, the menu help screen and
// the run menu's help screen.
#pragma once

#include <string>

#include "toolkit/input_screens.h"

extern InputScreen introScreen;
extern InputScreen menuHelpScreen;
extern InputScreen runHelpScreen;          // the run menu's items and the keys of a run
extern InputScreen runMethodsHelpScreen;   // the four methods
extern InputScreen runDisplaysHelpScreen;  // the phase plots, the modes, the energy
extern InputScreen runExtrasHelpScreen;    // the shapes, damping, drive, sound, the pluck

// Screens of labels only, parsed into the InputPort below the top band; the run menu's help
// builds its four pages.
void BuildMenuHelpScreen();
void BuildIntroScreen();
void BuildRunHelpScreen();
// Leaves the choice in mainMenu. A notice (a set-up refused at start) is said on the message
// line first, until a key.
void ShowIntro(const std::string& notice = "");
void ShowMenuHelp();  // until a key is pressed
// The run menu's help in three pages, which PgDn and PgUp turn; M shows the table of the
// modes. Any other key, or a key after the table, gives back the screen as it was before, on
// page 0, with the top band blank. Called between runs, in the single-page state.
void ShowRunHelp();
