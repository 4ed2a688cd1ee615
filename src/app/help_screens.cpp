/*
 * Holds the texts of the start-up and help pages, parses them into screens of labels and shows
 * them. Each Build function has to run before its Show function, which draws what was parsed and
 * does no parsing itself. The start-up screen and the main menu's help clear the page in use,
 * while the run help draws on page 1 and then goes back to page 0, so that the picture of the run
 * survives.
 */
#include "app/help_screens.h"

#include <algorithm>
#include <string>

#include "app/main_loop.h"
#include "app/mode_table.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/input_screen_drawing.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"

InputScreen introScreen;
InputScreen menuHelpScreen;
InputScreen runHelpScreen;
InputScreen runMethodsHelpScreen;
InputScreen runDisplaysHelpScreen;
InputScreen runExtrasHelpScreen;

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
    R"|( "  EXTRAS: A pluck or a pulse to start, damping, a driven end, and sound.")|",
    R"|( "  During a run, the run menu's Help tells of the four methods, the phase")|",
    R"|( "  plots, the normal modes, the total energy and the keys S and E.")|",
};

// The last line promises keys that ShowRunHelp handles, PgDn and M, so a change to either belongs
// in both places.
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
    R"|( "  While the string runs, S shows or hides a status line at the bottom: the")|",
    R"|( "  drift E/E0-1 of the energy since the start, omega_max*dt beside the")|",
    R"|( "  method's limit, and the method.  E shows or hides the exact string.")|",
    R"|( "  The x graph shows each mass's displacement from its rest position.")|",
    "",
    R"|( "  PgDn: the methods and the displays.   M: the table of the string's modes.")|",
};

// The limit 2.83 is 2 times the square root of 2, the known bound of fourth-order Runge-Kutta for
// an undamped oscillation. The step counts for Half Step fall roughly with the fourth power of dt:
// from 0.05 to 0.10 they drop from 68,000 to 4,600, about 15 times, near 2^4 = 16. They also
// depend on m and k, because omega grows with the square root of k/m.
static const char* const runMethodsHelpLines[] = {
    R"|( "  THE FOUR METHODS (the options screen's A):")|",
    "",
    R"|( "  1 Euler moves each mass with its new velocity (the velocity is updated")|",
    R"|( "  first), and 3 Verlet moves it with the mean of the old and new forces.")|",
    R"|( "  Both keep the energy of the string within a bound for ever, as long as")|",
    R"|( "  omega_max*dt is below 2; at or past 2 the string blows up.")|",
    R"|( "  4 Runge-Kutta is of fourth order, far more accurate at each step, and")|",
    R"|( "  loses a little energy at every step; it blows up at omega_max*dt 2.83.")|",
    R"|( "  2 Half Step (the midpoint method) gains energy at every step, whatever")|",
    R"|( "  dt: with N 20 in its first harmonic the energy doubles after about")|",
    R"|( "  68,000 steps at dt 0.05, 4,600 at dt 0.10, 2.5 million at dt 0.02.")|",
    "",
    R"|( "  A bounded energy matters more than a high order: a method that gains")|",
    R"|( "  energy at every step ends in a blow-up, however small each step's error,")|",
    R"|( "  while one that keeps it bounded stays true to the motion for ever.")|",
};

// L0 = 0 matters because a spring's pull, k times its length less L0, is then linear in x and y,
// and the modes do not mix. With L0 above 0 the direction of the spring enters the force, so modes
// exchange energy except at small amplitudes.
static const char* const runDisplaysHelpLines[] = {
    R"|( "  THE DISPLAYS (the options screen's B):")|",
    "",
    R"|( "  3 Phase plots: each traced mass's velocity against its place, vy against")|",
    R"|( "  y, vx against x (across the string for types 5 and 6).  Under Euler the")|",
    R"|( "  point goes round a closed loop; under Half Step it spirals out.")|",
    R"|( "  4 Normal modes: the energy in each mode, from the energy at the start")|",
    R"|( "  down twelve decades; the starting harmonic in yellow.  With L0 = 0 a")|",
    R"|( "  start in harmonic h puts all its energy in mode h: under Euler the other")|",
    R"|( "  modes stay down, under Half Step the top modes rise from rounding,")|",
    R"|( "  decades per minute at dt 0.05.  For L0 > 0 the modes hold for a small")|",
    R"|( "  amplitude only, and there is no exact string.")|",
    R"|( "  Types 5 and 6 trace the total energy E, all the energy bars added up,")|",
    R"|( "  and its drift E/E0-1 since the start, in the time graphs.")|",
    "",
    R"|( "  M shows the table of the modes: omega, f, T and what the method gives.")|",
    R"|( "  PgDn: the extras.")|",
};

// The halving time follows from the term -gamma v, which makes a lightly damped mode shrink as
// exp(-gamma t/2). With gamma = 0.1 per second that is 0.693/0.05, about 13.9 seconds.
static const char* const runExtrasHelpLines[] = {
    R"|( "  THE EXTRAS (the main menu's Extras):")|",
    "",
    R"|( "  Starting shape: 1 the standing wave of the data screen, 2 a pluck, a")|",
    R"|( "  triangle peaked at mass p, 3 a pulse exp(-((j-p)/w)^2) at rest, which")|",
    R"|( "  splits into two halves, 4 the same pulse moving right at c = l sqrt(k/m).")|",
    R"|( "  Damping gamma slows every mass by -gamma v: the amplitude halves in")|",
    R"|( "  ln 2/(gamma/2) seconds.  Driving the left end, y = A sin(2 pi f t), at a")|",
    R"|( "  mode's frequency (M) builds that mode up to a steady standing wave.")|",
    R"|( "  Sound on: each mode sounds at 220 Hz times omega_n/omega_1, as loud as")|",
    R"|( "  it moves; with few masses the overtones are out of tune.")|",
    "",
    R"|( "  While this menu waits, press the mouse on a mass in the cartoon and drag")|",
    R"|( "  it: on release the string goes on from there, every mass at rest.")|",
};

// The menu is drawn over this screen and the first choice is made while it shows, which is why the
// text explains how to choose an item.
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

// The count is deduced from the array's type, so adding a line to a text needs no number changed
// here.
template <int count>
static void ParseLines(InputScreen& screen, const char* const (&lines)[count]) {
  // The arrays start at 0 and DefinitionLines at 1, so lines[0] goes to DefinitionLines[1]. That
  // buffer is shared by the screens, so each text must be parsed before the next one overwrites
  // it.
  for (int i = 0; i < count; ++i) DefinitionLines[i + 1] = lines[i];
  ParseInputScreen(screen, count);
}

void BuildMenuHelpScreen() {
  // Set before the parse, because the labels are laid out in the port that is current then. The
  // upper limit 0.92 leaves the top 8 percent of the screen to the menu and the message line.
  DefineInputPort(0, 1, 0, 0.92);
  ParseLines(menuHelpScreen, menuHelpLines);
}

void BuildRunHelpScreen() {
  // One setting of the port serves the four parses below, so the pages share the same area and
  // turn without shifting.
  DefineInputPort(0, 1, 0, 0.92);
  ParseLines(runHelpScreen, runHelpLines);
  ParseLines(runMethodsHelpScreen, runMethodsHelpLines);
  ParseLines(runDisplaysHelpScreen, runDisplaysHelpLines);
  ParseLines(runExtrasHelpScreen, runExtrasHelpLines);
}

void BuildIntroScreen() {
  DefineInputPort(0, 1, 0, 0.92);
  ParseLines(introScreen, introLines);
}

// An empty notice skips the wait for a key, and the menu comes up at once.
void ShowIntro(const std::string& notice) {
  ClearScreen();
  DrawInputScreen(introScreen);
  // Before the menu takes the top band.
  if (!notice.empty()) TellOnMessageLine(notice);
  MenuSelect(mainMenu);  // drawn over the start-up screen, which stays in view
  PutMessage("");
}

// Draws on the page in use and keeps no copy of what was there. Afterwards only the message line
// is blanked, so the help text stays until the caller draws something else.
void ShowMenuHelp() {
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  DrawInputScreen(menuHelpScreen);
  WaitKey();  // any key, not only Enter
  PutMessage("");
}

// One whole key: its character, or 0 and the scan code of a function or cursor key.
struct WholeKey {
  int code;
  int scan;
};

// Both halves of a function key must be read here, or the scan code would be taken as the next
// key. In the usual PC codes the right arrow is 0 and then 77, which is also the letter M, so half
// a key could bring up the mode table.
static WholeKey ReadWholeKey() {
  WholeKey key{ReadKey(), 0};
  if (key.code == 0) key.scan = ReadKey();
  return key;
}

void ShowRunHelp() {
  // Drawn and shown on the second page, which no run needs between runs, so that the run
  // display on page 0 comes back as it was.
  InputScreen* const pages[] = {&runHelpScreen, &runMethodsHelpScreen, &runDisplaysHelpScreen,
                                &runExtrasHelpScreen};
  // Taken from the list, so a page added there is reached without another change; four pages give
  // the indices 0 to 3.
  constexpr int pageCount = sizeof pages / sizeof pages[0];
  // Drawing goes to page 1 from here on, while the user still sees page 0.
  SetActivePage(1);
  for (int page = 0;;) {
    ClearScreen();
    PutMessage("Press <Enter> to return to the menu.");
    DrawInputScreen(*pages[page]);
    // Shown only once it is drawn, so the first page appears complete. On later turns page 1 is
    // already in view and the call changes nothing.
    SetVisualPage(1);
    const WholeKey key = ReadWholeKey();
    // The pages turn, and stay at either end; every other key leaves.
    if (key.code == 0 && (key.scan == scanPgDn || key.scan == scanPgUp)) {
      // PgDn on the last page gives 4, held at 3, and PgUp on the first gives -1, held at 0. The
      // same page is then simply drawn again.
      page = std::clamp(page + (key.scan == scanPgDn ? 1 : -1), 0, pageCount - 1);
      continue;
    }
    // The table is called up with page 1 still active and in view. When it returns, the help ends
    // as for any other key and does not go back to the page that was showing.
    if (key.code == 'm' || key.code == 'M') ShowModeTable();
    break;
  }
  // Drawing returns to page 0 before the message line is blanked, so it is the run display's top
  // band that is cleared and not the one on the help page.
  SetActivePage(0);
  SetVisualPage(0);
  PutMessage("");
}
