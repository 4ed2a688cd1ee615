// The start-up screen, over which the first main-menu choice is made, and the menu help screen.
#pragma once

void BuildMenuHelpScreen();
void BuildIntroScreen();
void ShowIntro();     // leaves the choice in mainMenu
void ShowMenuHelp();  // until a key is pressed
