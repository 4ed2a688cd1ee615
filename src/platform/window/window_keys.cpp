/*
 * Translates SDL input into the PC keyboard's terms without keeping any state. A keycode is first
 * reduced to a KeyId, and PcKeyFor then combines that with the modifiers reduced to four flags.
 * Separately, a scancode, which names a place on the keyboard, can be turned directly into a Latin
 * letter.
 */
#include "platform/window/window_keys.h"

static KeyId KeyIdFromSdl(SDL_Keycode key) {
  // The three range cases need consecutive KeyId values in SDL's order: SDLK_c gives letterA + 2.
  // SDL puts keypad 0 after keypad 9, so the switch handles it.
  if (key >= SDLK_a && key <= SDLK_z) return KeyId(int(KeyId::letterA) + (key - SDLK_a));
  if (key >= SDLK_F1 && key <= SDLK_F10) return KeyId(int(KeyId::f1) + (key - SDLK_F1));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeyId(int(KeyId::keypad1) + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyId::enter;
    case SDLK_ESCAPE: return KeyId::escape;
    case SDLK_BACKSPACE: return KeyId::backspace;
    case SDLK_TAB: return KeyId::tab;
    case SDLK_HOME: return KeyId::home;
    case SDLK_UP: return KeyId::up;
    case SDLK_PAGEUP: return KeyId::pageUp;
    case SDLK_LEFT: return KeyId::left;
    case SDLK_RIGHT: return KeyId::right;
    case SDLK_END: return KeyId::end;
    case SDLK_DOWN: return KeyId::down;
    case SDLK_PAGEDOWN: return KeyId::pageDown;
    case SDLK_INSERT: return KeyId::insert;
    case SDLK_DELETE: return KeyId::del;
    case SDLK_KP_0: return KeyId::keypad0;
    case SDLK_KP_PERIOD: return KeyId::keypadPeriod;
    case SDLK_LEFTBRACKET: return KeyId::leftBracket;
    case SDLK_BACKSLASH: return KeyId::backslash;
    case SDLK_RIGHTBRACKET: return KeyId::rightBracket;
    default: return KeyId::other;
  }
}

PcKey PcKeyFromSdl(SDL_Keycode key, uint16_t modifiers) {
  // Only the left Alt counts here; the right one is AltGr on many layouts.
  KeyModifiers m = {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                    (modifiers & KMOD_LALT) != 0, (modifiers & KMOD_NUM) != 0};
  return PcKeyFor(KeyIdFromSdl(key), m);
}

int LatinLetterAt(SDL_Scancode scancode, uint16_t modifiers) {
  // With Ctrl, Alt or AltGr a key means something else, or types a character of its own.
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z ||
      (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE)) != 0)
    return 0;
  // Shift and Caps Lock cancel out: both together give a small letter.
  const bool capital = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
  return (capital ? 'A' : 'a') + (scancode - SDL_SCANCODE_A);
}
