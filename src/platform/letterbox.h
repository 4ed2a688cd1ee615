// Where the 640 x 350 screen is shown in a window or a canvas of any size: the largest 4:3
// rectangle that fits, centred, scaled with crisp pixels. Both screen backends use it to
// place the picture and to find the screen pixel under the pointer.
#pragma once

#include <cstdint>

struct WindowRect {
  int x;
  int y;
  int w;
  int h;
};

WindowRect LetterboxRect(int windowWidth, int windowHeight);

// Along one axis: the screen pixel that nearest-neighbour scaling shows at the centre of the
// picture's pixel `offset` (counted from the picture's edge, any sign), for a picture `span`
// pixels long showing `screenSpan` screen pixels; not clamped.
int ScreenPixelAt(int64_t offset, int64_t span, int screenSpan);

// The screen pixel under a window point, clamped to the screen: a point on the bars maps to
// the nearest edge pixel.
void WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int& screenX,
                    int& screenY);
