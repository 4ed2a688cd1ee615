// Interim: the fields arrive with the input-screen toolkit. Until then the screen shows its
// frame and prompt and is left with any key, storing nothing, as after Esc.
#include "app/data_screen.h"

#include "graphics/graphics_startup.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"

void BuildDataScreen() {}

void ShowDataScreen() {
  ClearScreen();
  DefineInputPort(0, 1, 0, 0.92);
  PutMessage("Press <ENTER> to accept data");
  ShowDate();
  WaitKey();
  PutMessage("");
}
