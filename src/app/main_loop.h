// The program's start-up and its main loop: the main menu's choice is the program's state.
#pragma once

#include "toolkit/menu_bar.h"

extern Menu mainMenu;
extern Menu runMenu;

// The values, menus and screens as the program has them at its start, before any set-up is
// set or anything is shown.
void BuildStartState();
void StartUp();
void MainLoop();
void RunProgram();  // the whole program, from opening the screen to Quit
