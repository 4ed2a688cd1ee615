// The PC keyboard's codes for the keys a screen backend sees, whatever names its own events
// give them: the window and the web page both map their events to a KeyId and its modifiers,
// and this one table gives the code the program reads.
#pragma once

#include <string>

// A key press as the PC's keyboard gives it: one character code, or 0 and then a scan code.
struct PcKey {
  bool present;   // false: the key gives nothing from its key-down (printable characters
                  // come from text input instead)
  bool extended;  // code is a scan code that follows a 0
  int code;
};

enum class KeyId {
  other,  // gives nothing of its own
  enter,
  escape,
  backspace,
  tab,
  home,
  up,
  pageUp,
  left,
  right,
  end,
  down,
  pageDown,
  insert,
  del,
  // The keypad's digits and point, as they are when Num Lock is off.
  keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
  keypadPeriod,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
  letterA,  // letterA + n is the n-th letter of the alphabet
  letterZ = letterA + 25,
  leftBracket,
  backslash,
  rightBracket,
};

struct KeyModifiers {
  bool shift;
  bool ctrl;
  bool alt;  // the left Alt only: the right one is AltGr on many layouts, typing characters
  bool numLock;
};

PcKey PcKeyFor(KeyId key, KeyModifiers modifiers);

// The character codes of a text-input event (UTF-8): its printable ASCII characters, 32 to
// 126, and the characters of code page 850 as its codes 128 to 255; the rest has no code.
std::string PcCodesFromText(const char* utf8);
