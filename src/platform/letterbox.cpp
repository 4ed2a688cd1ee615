/*
 * Finds the screen pixel under a window point by recomputing the picture's rectangle from the
 * window size, then scaling and clamping each axis separately.
 */
#include "platform/letterbox.h"

#include <cmath>
#include <cstdint>

#include "platform/platform.h"

static int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Division truncates toward zero, so an inexact negative quotient drops by one: -1 / 2 gives -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

int ScreenPixelAt(int64_t offset, int64_t span, int screenSpan) {
  // Doubling keeps the half-pixel centre whole: offset 2 of 1280 on 640 gives 3200 / 2560, pixel
  // 1.
  return FloorDiv((2 * offset + 1) * screenSpan, 2 * span);
}

WindowRect LetterboxRect(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0, 0};
  int w = windowWidth;
  int h = windowHeight;
  // At 1000 x 600, 3000 > 2400, so w becomes 800 with side bars of 100.
  if (int64_t(windowWidth) * 3 > int64_t(windowHeight) * 4)
    w = static_cast<int>(std::lround(windowHeight * 4.0 / 3.0));
  else
    h = static_cast<int>(std::lround(windowWidth * 3.0 / 4.0));
  return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int& screenX,
                    int& screenY) {
  WindowRect r = LetterboxRect(windowWidth, windowHeight);
  // An empty rectangle would mean dividing by zero below.
  if (r.w <= 0 || r.h <= 0) {
    screenX = 0;
    screenY = 0;
    return;
  }
  int x = ScreenPixelAt(int64_t(windowX) - r.x, r.w, screenWidth);
  int y = ScreenPixelAt(int64_t(windowY) - r.y, r.h, screenHeight);
  screenX = x < 0 ? 0 : x > screenWidth - 1 ? screenWidth - 1 : x;
  screenY = y < 0 ? 0 : y > screenHeight - 1 ? screenHeight - 1 : y;
}
