// The indexed PNGs that the programs write, read back for comparison: the programs themselves
// never read one.
#pragma once

#include <string>

#include "platform/png_image.h"

// Reads an indexed PNG as the programs write it; false with a reason otherwise.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error);
