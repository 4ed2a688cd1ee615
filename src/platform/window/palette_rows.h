// Rows of the screen's colour numbers into a framebuffer's 32-bit pixels, scaled across with
// crisp pixels: what the window does with every row it presents.
#pragma once

#include <cstdint>
#include <vector>

// How a row of `width` pixels shows the screen's columns: the column shown in each pixel, as
// the mouse reads them, and the same again for 16 pixels at a time: a load of 16 columns from
// a start and a byte shuffle of them.
struct RowScaling {
  int width = 0;
  std::vector<int> sourceX;
  std::vector<int> blockStart;
  std::vector<uint8_t> blockShuffle;  // 16 for each block of 16 pixels
  bool shuffled = false;  // every whole block's columns lie within 16 of its start
};

// `width` pixels showing `screenSpan` columns, nearest-neighbour.
void LayOutRowScaling(RowScaling& scaling, int width, int screenSpan);

// out[x] = colours[row[sourceX[x]] & 15] for every pixel x of the scaling. The processor's
// byte shuffles do 16 pixels at a time where it has them; the words are the same.
void ConvertRow32(const uint8_t* row, const RowScaling& scaling, const uint32_t colours[16],
                  uint32_t* out);
