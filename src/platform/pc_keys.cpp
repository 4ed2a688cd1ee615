#include "platform/pc_keys.h"

namespace {

PcKey Character(int code) { return {true, false, code}; }
PcKey Scan(int code) { return {true, true, code}; }

// The keypad with Num Lock off is the second set of cursor keys: 0 Ins, 1 End ... 9 PgUp.
constexpr int keypadScanCodes[10] = {scanIns,     scanEnd,   scanDown, scanPgDn, scanLeft,
                                     scanKeypad5, scanRight, scanHome, scanUp,   scanPgUp};

}  // namespace

PcKey PcKeyFor(KeyId key, KeyModifiers modifiers) {
  const PcKey none = {false, false, 0};
  switch (key) {
    case KeyId::enter: return Character(keyEnter);
    case KeyId::escape: return Character(keyEsc);
    case KeyId::backspace: return Character(keyBackspace);
    case KeyId::tab: return modifiers.shift ? Scan(scanShiftTab) : Character(keyTab);
    case KeyId::home: return Scan(scanHome);
    case KeyId::up: return Scan(scanUp);
    case KeyId::pageUp: return Scan(scanPgUp);
    case KeyId::left: return Scan(scanLeft);
    case KeyId::right: return Scan(scanRight);
    case KeyId::end: return Scan(scanEnd);
    case KeyId::down: return Scan(scanDown);
    case KeyId::pageDown: return Scan(scanPgDn);
    case KeyId::insert: return Scan(scanIns);
    case KeyId::del: return Scan(scanDel);
    default: break;
  }
  if (key >= KeyId::keypad0 && key <= KeyId::keypadPeriod) {
    // With Num Lock on, the keypad types digits, which arrive as text; 5 has no cursor key.
    if (modifiers.numLock || key == KeyId::keypad5) return none;
    if (key == KeyId::keypadPeriod) return Scan(scanDel);
    return Scan(keypadScanCodes[int(key) - int(KeyId::keypad0)]);
  }
  if (key >= KeyId::f1 && key <= KeyId::f10) {
    int n = int(key) - int(KeyId::f1);
    if (modifiers.alt) return Scan(scanAltF1 + n);
    if (modifiers.ctrl) return Scan(scanCtrlF1 + n);
    if (modifiers.shift) return Scan(scanShiftF1 + n);
    return Scan(scanF1 + n);
  }
  // Ctrl with Alt is AltGr on some layouts, typing a character: left to text input.
  if (modifiers.ctrl && modifiers.alt) return none;
  if (key >= KeyId::letterA && key <= KeyId::letterZ) {
    int n = int(key) - int(KeyId::letterA);
    if (modifiers.alt) return Scan(letterScanCodes[n]);
    // Ctrl+A to Ctrl+Z are the control codes 1 to 26: Ctrl+H Backspace, Ctrl+I Tab, Ctrl+M
    // Enter among them.
    if (modifiers.ctrl) return Character(1 + n);
  }
  if (modifiers.ctrl && key == KeyId::leftBracket) return Character(keyEsc);
  if (modifiers.ctrl && key == KeyId::backslash) return Character(keyCtrlBackslash);
  if (modifiers.ctrl && key == KeyId::rightBracket) return Character(keyCtrlRightBracket);
  return none;
}

std::string PcCodesFromText(const char* utf8) {
  std::string codes;
  for (const char* p = utf8; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 32 && c <= 126) codes.push_back(static_cast<char>(c));
  }
  return codes;
}
