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

namespace {

// The characters of codes 128 to 255 of code page 850, which the PC's font draws.
constexpr char32_t codePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The next character of UTF-8 text, p moved past it; a byte that starts no well-formed
// character is skipped alone and gives none (0xFFFFFFFF).
char32_t NextCharacter(const unsigned char*& p) {
  constexpr char32_t none = 0xFFFFFFFF;
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  const int more = lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                   : lead >= 0xF0 && lead < 0xF5                      ? 3
                                                                      : 0;
  if (more == 0) return none;
  const char32_t lowest[4] = {0, 0x80, 0x800, 0x10000};
  char32_t c = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if ((p[i] & 0xC0) != 0x80) return none;
    c = c << 6 | (p[i] & 0x3F);
  }
  p += more;
  return c >= lowest[more] ? c : none;
}

}  // namespace

std::string PcCodesFromText(const char* utf8) {
  std::string codes;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != '\0';) {
    const char32_t c = NextCharacter(p);
    if (c >= 32 && c <= 126) {
      codes.push_back(static_cast<char>(c));
      continue;
    }
    for (int i = 0; i < 128; ++i)
      if (codePage850[i] == c) codes.push_back(static_cast<char>(128 + i));
  }
  return codes;
}
