// Interim: the screens' texts are input screens, drawn once the input-screen toolkit exists;
// until then the builders have nothing to parse and the screens show a blank InputPort.
#include "app/help_screens.h"

#include "app/main_loop.h"
#include "graphics/graphics_startup.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"

void BuildMenuHelpScreen() {}

void BuildIntroScreen() {}

void ShowIntro() {
  ClearScreen();
  MenuSelect(mainMenu);
  PutMessage("");
}

void ShowMenuHelp() {
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  WaitKey();
  PutMessage("");
}
