// The program's icon: a string of masses between two posts, drawn for the size asked for, on
// a transparent ground. The window sets it, and the desktop's icon files are made from it.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels of straight RGBA, row by row, 4 bytes a pixel, red first.
std::vector<uint8_t> IconPixels(int size);

// How many masses the icon of this size shows: fewer when small, so that each stays apart.
int IconMasses(int size);
