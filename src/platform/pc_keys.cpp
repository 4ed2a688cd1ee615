#include "platform/pc_keys.h"

namespace {

PcKey Character(int code) { return {true, false, code}; }
PcKey Scan(int code) { return {true, true, code}; }

// Scan codes of the letters, in alphabetical order, as the PC's keyboard numbers them.
constexpr int letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The keypad with Num Lock off is the second set of cursor keys: 0 Ins, 1 End ... 9 PgUp.
constexpr int keypadScanCodes[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};

}  // namespace

PcKey PcKeyFor(KeyId key, KeyModifiers modifiers) {
  const PcKey none = {false, false, 0};
  switch (key) {
    case KeyId::enter: return Character(13);
    case KeyId::escape: return Character(27);
    case KeyId::backspace: return Character(8);
    case KeyId::tab: return modifiers.shift ? Scan(15) : Character(9);
    case KeyId::home: return Scan(71);
    case KeyId::up: return Scan(72);
    case KeyId::pageUp: return Scan(73);
    case KeyId::left: return Scan(75);
    case KeyId::right: return Scan(77);
    case KeyId::end: return Scan(79);
    case KeyId::down: return Scan(80);
    case KeyId::pageDown: return Scan(81);
    case KeyId::insert: return Scan(82);
    case KeyId::del: return Scan(83);
    default: break;
  }
  if (key >= KeyId::keypad0 && key <= KeyId::keypadPeriod) {
    // With Num Lock on, the keypad types digits, which arrive as text; 5 has no cursor key.
    if (modifiers.numLock || key == KeyId::keypad5) return none;
    if (key == KeyId::keypadPeriod) return Scan(83);
    return Scan(keypadScanCodes[int(key) - int(KeyId::keypad0)]);
  }
  if (key >= KeyId::f1 && key <= KeyId::f10) {
    int n = int(key) - int(KeyId::f1);
    if (modifiers.alt) return Scan(104 + n);
    if (modifiers.ctrl) return Scan(94 + n);
    if (modifiers.shift) return Scan(84 + n);
    return Scan(59 + n);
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
  if (modifiers.ctrl && key == KeyId::leftBracket) return Character(27);  // Esc
  if (modifiers.ctrl && key == KeyId::backslash) return Character(28);
  if (modifiers.ctrl && key == KeyId::rightBracket) return Character(29);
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
