// The window's first size, fitted to the screen it opens on.
#pragma once

struct WindowFit {
  int width;
  int height;
  bool reduced;  // smaller than the scale asked for
};

// Decorations are known only once a window is shown: room is left for a title bar and a frame
// as large as most window managers draw them.
constexpr int decorationWidth = 16;
constexpr int decorationHeight = 64;

// In a room of roomWidth x roomHeight (the display's usable area less the decorations): with
// scale 0, 960 x 720 where it fits, else the largest whole multiple of 640 x 480 that does;
// with a scale, scale x 640 x 480, or the largest multiple that fits. Where not even 640 x 480
// fits, the largest 4:3 size that does, down to 320 x 240.
WindowFit FirstWindowSize(int scale, int roomWidth, int roomHeight);
