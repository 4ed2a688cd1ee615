// The 16 colours of the screen, colour number to RGB.
#pragma once

#include <array>
#include <cstdint>

struct Rgb {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

constexpr Rgb palette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The palette as opaque 32-bit pixels for a screen's own pixel format: each channel's byte at
// the shift given, alpha in the top byte.
constexpr std::array<uint32_t, 16> PaletteWords(int redShift, int greenShift, int blueShift) {
  std::array<uint32_t, 16> words{};
  for (int i = 0; i < 16; ++i)
    words[i] = 0xFF000000u | uint32_t{palette[i].r} << redShift |
               uint32_t{palette[i].g} << greenShift | uint32_t{palette[i].b} << blueShift;
  return words;
}
