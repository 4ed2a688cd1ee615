// The replay's script language, for the screen backends that play or write scripts: the
// window plays a script at a human pace and records a session as one. Each line is one
// directive; README's table lists them.
#pragma once

#include <string>
#include <vector>

enum class ScriptStepKind { keyPress, mouseMove, mousePress, mouseRelease, idle, snap, dump, memory };

// One line of a script, a click already split into its press and its release, a text into
// its key presses.
struct ScriptStep {
  int line = 0;
  ScriptStepKind kind = ScriptStepKind::idle;
  int code = 0;  // key press: the character code, or the scan code that follows a 0
  bool extended = false;
  long count = 1;  // key presses or idle rounds
  int x = 0;       // mouse steps: screen pixel
  int y = 0;
  long bytes = 0;    // memory
  std::string file;  // snap, dump: a plain name inside the output folder
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  bool noMouse = false;
};

// False on a malformed line, with "line N: what is wrong" in error.
bool ParseScriptText(const std::string& text, ParsedScript& script, std::string& error);

// The name under which the script's key directive gives this code, or "" for a code it
// cannot give (such as Ctrl+letters and the Alt keys).
std::string ScriptKeyName(int code, bool extended);

// Time for the program to read the mouse and answer: polls after a mouse step that give
// nothing and count for nothing.
constexpr int quietPollsAfterMouse = 3;
