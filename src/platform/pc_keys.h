// The PC keyboard's codes for the keys a screen backend sees, whatever names its own events
// give them: the window and the web page both map their events to a KeyId and its modifiers,
// and this one table gives the code the program reads.
#pragma once

#include <string>

// The codes the program reads: a key gives one character code; a function or cursor key gives
// 0 and then its scan code.
constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEsc = 27;
constexpr int keySpace = 32;
// Ctrl+\ and Ctrl+], the control codes after Esc (which Ctrl+[ gives).
constexpr int keyCtrlBackslash = 28;
constexpr int keyCtrlRightBracket = 29;

constexpr int scanShiftTab = 15;
constexpr int scanF1 = 59;  // F1 to F10, one apart
constexpr int scanF10 = 68;
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPgUp = 73;
constexpr int scanLeft = 75;
constexpr int scanKeypad5 = 76;  // the keypad's middle key, which moves no cursor
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPgDn = 81;
constexpr int scanIns = 82;
constexpr int scanDel = 83;
// F1 to F10 with Shift, with Ctrl and with Alt: each a row of ten, one apart.
constexpr int scanShiftF1 = 84;
constexpr int scanCtrlF1 = 94;
constexpr int scanAltF1 = 104;

// Scan codes of the letter keys, A to Z, as the PC's keyboard numbers them (rows Q..P, A..L,
// Z..M): the code of Alt and a letter.
constexpr int letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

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
