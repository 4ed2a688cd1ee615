/*
 * Chooses a 4:3 window size by trying the wanted size first, then whole steps of 640 x 480, then
 * finer 4:3 units.
 */
#include "platform/window/window_size.h"

#include <algorithm>

namespace {

constexpr int stepWidth = 640, stepHeight = 480;  // a step of --scale: a 4:3 window
constexpr int defaultWidth = 960, defaultHeight = 720;
constexpr int leastWidth = 320, leastHeight = 240;  // the window's minimum size

bool Fits(int width, int height, int roomWidth, int roomHeight) {
  return width <= roomWidth && height <= roomHeight;
}

}  // namespace

WindowFit FirstWindowSize(int scale, int roomWidth, int roomHeight) {
  if (scale <= 0 && Fits(defaultWidth, defaultHeight, roomWidth, roomHeight))
    return {defaultWidth, defaultHeight, false};
  if (scale > 0 && Fits(scale * stepWidth, scale * stepHeight, roomWidth, roomHeight))
    return {scale * stepWidth, scale * stepHeight, false};
  // A room of 1500 x 900 gives min(2, 1) = 1 step, so scale 2 comes back as 640 x 480, reduced.
  const int steps = std::min(roomWidth / stepWidth, roomHeight / stepHeight);
  if (steps >= 1) return {steps * stepWidth, steps * stepHeight, scale > 0};
  // 4:3 in whole multiples of 4 x 3 pixels.
  const int units = std::max(leastWidth / 4, std::min(roomWidth / 4, roomHeight / 3));
  // A 600 x 400 room gives min(150, 133) = 133 units, or 532 x 399. The floor of 80 units holds
  // even when the room is smaller.
  return {units * 4, units * 3, true};
}
