// SDL's keys as the PC keyboard's: a pure mapping, so that it can be checked without a display.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pc_keys.h"

PcKey PcKeyFromSdl(SDL_Keycode key, uint16_t modifiers);
