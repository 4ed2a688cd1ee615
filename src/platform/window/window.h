// What only the window needs from the program and its command line, handed over by the
// window's main before the program runs, so that the platform names nothing above it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/top_band.h"

struct WindowSetup {
  int scale = 0;  // the window's first size, 640 x 480 a step; 0: the default
  std::string saveDirectory;  // for F12; "": the XDG pictures folder, else the home folder
  std::string recordPath;     // "" for none
  std::string playPath;
  double speed = 1;
  std::string dumpAtExitPath;
  // The command line's set-ups, by name and value, which a recording starts with.
  std::vector<std::pair<std::string, std::string>> setUps;
  std::string (*stateJson)() = nullptr;  // the program's state, for the dump at exit
  // The traced histories as CSV when the visible screen shows them, else "".
  std::string (*historiesCsv)() = nullptr;
  TopBandLook note = {};  // the message line's look, in which the window shows its notes
};

// False, with the reason, when the session to record or to play cannot be opened.
bool SetWindowSetup(const WindowSetup& setup, std::string& error);
