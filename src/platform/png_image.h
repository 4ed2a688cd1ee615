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
};

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string& error);
// The same file's bytes in memory, for a caller that writes them itself.
bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error);
// The visual page as it is shown.
IndexedImage VisualPageImage();
