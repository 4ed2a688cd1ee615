// The 4:3 picture fitted into a window of any size, and window points mapped to screen pixels.
#include "platform/letterbox.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowLetterbox, CentresTheLargest4By3Rectangle) {
  struct Row {
    int windowWidth;
    int windowHeight;
    WindowRect expected;
  };
  const Row rows[] = {
      {960, 720, {0, 0, 960, 720}},    {1280, 720, {160, 0, 960, 720}},
      {960, 1000, {0, 140, 960, 720}}, {640, 350, {86, 0, 467, 350}},
      {641, 480, {0, 0, 640, 480}},    {0, 0, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    WindowRect r = LetterboxRect(row.windowWidth, row.windowHeight);
    SCOPED_TRACE(std::to_string(row.windowWidth) + " x " + std::to_string(row.windowHeight));
    EXPECT_EQ(r.x, row.expected.x);
    EXPECT_EQ(r.y, row.expected.y);
    EXPECT_EQ(r.w, row.expected.w);
    EXPECT_EQ(r.h, row.expected.h);
  }
}

TEST(WindowMouse, MapsWindowPointsToScreenPixelsThroughTheLetterbox) {
  struct Row {
    int windowWidth;
    int windowHeight;
    int windowX;
    int windowY;
    int screenX;
    int screenY;
  };
  const Row rows[] = {
      // The default window: 1.5 window pixels a screen pixel across, about 2.06 down.
      {960, 720, 0, 0, 0, 0},
      {960, 720, 959, 719, 639, 349},
      {960, 720, 480, 360, 320, 175},
      {960, 720, 1, 1, 1, 0},
      {960, 720, 2, 3, 1, 1},
      {960, 720, -50, -50, 0, 0},  // outside the window while a button is held
      {960, 720, 5000, 5000, 639, 349},
      // A wide window: bars left and right of an 800 x 600 picture at x 240.
      {1280, 600, 240, 0, 0, 0},
      {1280, 600, 239, 0, 0, 0},
      {1280, 600, 100, 300, 0, 175},
      {1280, 600, 1039, 599, 639, 349},
      {1280, 600, 1040, 300, 639, 175},
      {1280, 600, 640, 300, 320, 175},
      // A tall window: bars above and below a 960 x 720 picture at y 140.
      {960, 1000, 480, 139, 320, 0},
      {960, 1000, 480, 140, 320, 0},
      {960, 1000, 480, 859, 320, 349},
      {960, 1000, 480, 860, 320, 349},
      // A window with no area.
      {0, 0, 10, 10, 0, 0},
  };
  for (const Row& row : rows) {
    int x = -1;
    int y = -1;
    WindowToScreen(row.windowX, row.windowY, row.windowWidth, row.windowHeight, x, y);
    SCOPED_TRACE(std::to_string(row.windowWidth) + " x " + std::to_string(row.windowHeight) +
                 " at " + std::to_string(row.windowX) + ", " + std::to_string(row.windowY));
    EXPECT_EQ(x, row.screenX);
    EXPECT_EQ(y, row.screenY);
  }
}
