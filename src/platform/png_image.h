// PNG files of screen images: 8-bit indexed, the 16 colours in palette order, so that a
// pixel's index is its colour number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexedImage {
  int width;
  int height;
  std::vector<uint8_t> pixels;  // row by row, colour numbers
  // How it is meant to be shown, as the PNG's pHYs chunk says it: pixels per unit of length
  // across and down. 0 and 0: square pixels, left unsaid.
  uint32_t pixelsPerUnitX = 0;
  uint32_t pixelsPerUnitY = 0;
};

// Straight (not premultiplied) RGBA, 8 bits a channel, row by row, red first.
bool EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba,
                   std::vector<uint8_t>& bytes, std::string& error);

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string& error);
// The same file's bytes in memory, for a caller that writes them itself.
bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error);
// The visual page, with the aspect at which it is shown: the whole screen at 4:3.
IndexedImage VisualPageImage();
