// SDL's keys as the PC keyboard's: a pure mapping, so that it can be checked without a display.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pc_keys.h"

PcKey PcKeyFromSdl(SDL_Keycode key, uint16_t modifiers);

// The letter at a key's place on a Latin (US) layout, 'a' to 'z' or capital, 0 for a key
// that is no letter there or is held with Ctrl, Alt or AltGr. It stands for a character the
// code page lacks, such as a Cyrillic layout's letters, so that the menus' letters work.
int LatinLetterAt(SDL_Scancode scancode, uint16_t modifiers);
