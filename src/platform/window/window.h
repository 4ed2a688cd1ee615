// What only the window needs from the program and its command line, handed over by the
// window's main before the program runs, so that the platform names nothing above it.
#pragma once

#include <string>

// The look of the message line, in which the window shows its own notes over the picture.
struct NoteLook {
  int bandBottom;  // the last row of the top band
  int textX;       // the text's top-left corner
  int textY;
  int frameColor;
  int fillColor;
  int textColor;
};

struct WindowSetup {
  int scale = 0;  // the window's first size, 640 x 480 a step; 0: the default
  std::string saveDirectory;  // for F12; "": the XDG pictures folder, else the home folder
  std::string recordPath;     // "" for none
  std::string playPath;
  double speed = 1;
  std::string dumpAtExitPath;
  std::string (*stateJson)() = nullptr;  // the program's state, for the dump at exit
  // The traced histories as CSV when the visible screen shows them, else "".
  std::string (*historiesCsv)() = nullptr;
  NoteLook note = {};  // the program hands its message line's look
};

// False, with the reason, when the session to record or to play cannot be opened.
bool SetWindowSetup(const WindowSetup& setup, std::string& error);
