#include "app/help_screens.h"

#include <string>

#include "app/main_loop.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/input_screen_drawing.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"

InputScreen introScreen;
InputScreen menuHelpScreen;
InputScreen runHelpScreen;

// Each line is a picture of its row: the blanks before a quote place the label, those inside
// it are shown, those after it create nothing. The texts are kept as they have always read.
static const char* const menuHelpLines[] = {
    R"|( "  The menu selections on the main menu have the following meanings:")|",
    "",
    R"|( "  SET DATA: Brings up a data input screen that lets you set system  ")|",
    R"|( "         parameters and choose options.  Use cursor keys to select  ")|",
    R"|( "         a field.  Overtype to change numerical fields.  Use space  ")|",
    R"|( "         to toggle option buttons. (Filled = selected)       ")|",
    R"|( "  GRAPHS: Performs the calculation and displays graphs of position,  ")|",
    R"|( "         velocity, and the energies -- kinetic, potential, and total.")|",
    R"|( "  OPTIONS: Available ony when the graphs or phase plot are displayed.")|",
    R"|( "         Select any point with the mouse.  The coordinates of that" )|",
    R"|( "         point will be displayed at the top of the screen." )|",
    R"|( "  HELP:  Displays this screen. ")|",
    R"|( "  QUIT:  Ends the program and returns to DOS or to Zarvo.   ")|",
};

static const char* const runHelpLines[] = {
    R"|( "  The selections on the run menu have the following meanings:")|",
    "",
    R"|( "  GO:        Runs the string on from where it stopped; <ESC> stops it.")|",
    R"|( "  ONE STEP:  Moves the string on by one picture (Display every steps).")|",
    R"|( "  VALUES:    Click inside the cartoon or a graph to read the coordinates")|",
    R"|( "             of that point at the top of the screen; click outside to end.")|",
    R"|( "  SET DATA:  Brings up the data input screen; a new run follows it.")|",
    R"|( "  HELP:      Displays this screen.")|",
    R"|( "  MAIN MENU: Returns to the main menu.")|",
    "",
    R"|( "  Euler moves each mass with its new velocity (the velocity is updated")|",
    R"|( "  first), so the energy of the string stays bounded.  Half Step (the")|",
    R"|( "  midpoint method) gains a little energy at every time step, and blows up")|",
    R"|( "  quickly when the time step dt is large.")|",
    "",
    R"|( "  The x graph shows each mass's displacement from its rest position.")|",
};

static const char* const introLines[] = {
    R"|( "                   TALVORIN"                   )|",
    R"|( "                    by the TALVORIN developers")|",
    "",
    R"|( "This program calculates the motion of a set of masses connected by springs.")|",
    R"|( "It displays a cartoon of the masses and the springs as their positions" )|",
    R"|( "change. You may choose to observe the energies of the masses and springs,")|",
    R"|( "or to plot positions or velocities of specfic masses as functions of time." )|",
    R"|( "You may also choose one of two different solution methods: Euler or")|",
    R"|( "Verlet.")|",
    R"|(  "------------------------------------------------------------------------")|",
    R"|( "Select any menu item by using the mouse, or by typing the first letter of")|",
    R"|( "its name.  Alternatively highlight it by moving the arrow keys, and then")|",
    R"|( "activate your choice by pressing <Enter>.  ")|",
    "",
    R"|( "For information on what each menu item does, highlight Help on the menu")|",
    R"|( "and press <Enter>.")|",
};

template <int count>
static void ParseLines(InputScreen& screen, const char* const (&lines)[count]) {
  for (int i = 0; i < count; ++i) DefinitionLines[i + 1] = lines[i];
  ParseInputScreen(screen, count);
}

void BuildMenuHelpScreen() {
  DefineInputPort(0, 1, 0, 0.92);
  ParseLines(menuHelpScreen, menuHelpLines);
}

void BuildRunHelpScreen() {
  DefineInputPort(0, 1, 0, 0.92);
  ParseLines(runHelpScreen, runHelpLines);
}

void BuildIntroScreen() {
  DefineInputPort(0, 1, 0, 0.92);
  ParseLines(introScreen, introLines);
}

void ShowIntro(const std::string& notice) {
  ClearScreen();
  DrawInputScreen(introScreen);
  // Before the menu takes the top band.
  if (!notice.empty()) TellOnMessageLine(notice);
  MenuSelect(mainMenu);  // drawn over the start-up screen, which stays in view
  PutMessage("");
}

void ShowMenuHelp() {
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  DrawInputScreen(menuHelpScreen);
  WaitKey();  // any key, not only Enter
  PutMessage("");
}

void ShowRunHelp() {
  // Drawn and shown on the second page, which no run needs between runs, so that the run
  // display on page 0 comes back as it was.
  SetActivePage(1);
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  DrawInputScreen(runHelpScreen);
  SetVisualPage(1);
  WaitKey();  // any key, not only Enter
  SetActivePage(0);
  SetVisualPage(0);
  PutMessage("");
}
