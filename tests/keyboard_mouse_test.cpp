#include "toolkit/keyboard_mouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/replay/replay.h"
#include "test_support.h"

namespace {

// The toolkit as the program opens it, with the keys and mouse steps of script ahead and the
// mouse reset as the script has it. Every test gives its script all the input it reads: a
// poll at the script's end ends the process.
class KeyboardMouse : public ::testing::Test {
 protected:
  void TearDown() override { UnloadReplayScript(); }

  void Start(const std::string& script) {
    StartReplayToolkit();
    Load(script);
  }

  void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script, TEST_OUTPUT_DIR, error)) << error;
    MouseReset();
  }
};

TEST_F(KeyboardMouse, WaitKeyTakesTheWholeKeyExtendedKeysIncluded) {
  // Each key is followed by x, which must be the next code read.
  for (const char* key : {"F1", "F10", "PgDn", "Up", "Home", "End", "Del", "Right", "Enter", "q"}) {
    SCOPED_TRACE(key);
    Start(std::string("key ") + key + "\nkey x\n");
    WaitKey();
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_TRUE(platform.keys.empty());
  }
}

TEST_F(KeyboardMouse, BeepIsCountedEveryTime) {
  Start("");
  int before = BeepsSounded();
  Beep();
  Beep();
  EXPECT_EQ(BeepsSounded(), before + 2);
}

TEST_F(KeyboardMouse, MouseResetReportsTheDriver) {
  Start("");
  EXPECT_TRUE(MouseReset());
  EXPECT_TRUE(settings.mousePresent);
  Load("nomouse\n");
  EXPECT_FALSE(MouseReset());
  EXPECT_FALSE(settings.mousePresent);
}

TEST_F(KeyboardMouse, WithoutAMouseNothingIsShownOrReadAndWaitClickReturnsAtOnce) {
  // The driver answers, but the toolkit was told there is no mouse: nothing may reach it. The
  // script is empty, so any poll would end the process.
  Start("");
  settings.mousePresent = false;
  ShowMouse();
  EXPECT_FALSE(platform.mouse.cursorShown);
  int x = -7, y = -8, buttons = -9;
  GetMouse(x, y, buttons);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -8);
  EXPECT_EQ(buttons, -9);
  WaitClick();
  EXPECT_FALSE(platform.mouse.cursorShown);
  double wx = 5, wy = 6;
  bool inside = true;
  MouseToWorld(wx, wy, 0, 0, inside);
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);
  EXPECT_FALSE(inside);
}

TEST_F(KeyboardMouse, GetMouseGivesTheScreenPositionAndButtons) {
  Start("press 123 45\n");
  int x = 0, y = 0, buttons = 0;
  GetMouse(x, y, buttons);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_NE(buttons, 0);
}

TEST_F(KeyboardMouse, MouseToWorldMapsThroughTheViewportWithoutClamping) {
  // Viewport 0 as the program defines it, 64, 35, 575, 314, with the scale 0 to 200, -1 to 1.
  struct {
    int mx, my;
    double x, y;
    bool inside;
  } cases[] = {
      {575, 35, 200, 1, true},                       // right edge, top edge
      {576, 35, 200 + 200.0 / 511, 1, false},        // one pixel further right
      {64, 314, 0, -1, true},                        // left edge, bottom edge
      {64, 315, 0, -1 - 2.0 / 279, false},           // one pixel below
      {63, 34, -200.0 / 511, 1 + 2.0 / 279, false},  // beyond the top-left corner
      {0, 349, -64 * 200.0 / 511, 1 - 314 * 2.0 / 279, false},
  };
  for (const auto& c : cases) {
    Start("move " + std::to_string(c.mx) + " " + std::to_string(c.my) + "\n");
    viewports[3] = {64, 35, 575, 314};
    scales[4] = {0, -1, 200, 1};
    settings.currentViewport = 7;
    settings.currentScale = 8;
    double x = 0, y = 0;
    bool inside = !c.inside;
    MouseToWorld(x, y, 3, 4, inside);
    EXPECT_DOUBLE_EQ(x, c.x) << c.mx << ", " << c.my;
    EXPECT_DOUBLE_EQ(y, c.y) << c.mx << ", " << c.my;
    EXPECT_EQ(inside, c.inside) << c.mx << ", " << c.my;
    EXPECT_EQ(settings.currentViewport, 7);
    EXPECT_EQ(settings.currentScale, 8);
  }
}

TEST_F(KeyboardMouse, MouseToWorldOnAnEmptyViewportGivesTheScaleEdgeNotADivisionByZero) {
  struct {
    int mx, my;
    bool inside;
  } cases[] = {{100, 50, true}, {101, 51, false}, {0, 0, false}};
  for (const auto& c : cases) {
    Start("move " + std::to_string(c.mx) + " " + std::to_string(c.my) + "\n");
    viewports[5] = {100, 50, 100, 50};
    scales[6] = {-3, -5, 10, 5};
    double x = 0, y = 0;
    bool inside = !c.inside;
    MouseToWorld(x, y, 5, 6, inside);
    EXPECT_EQ(x, -3) << c.mx;
    EXPECT_EQ(y, 5) << c.mx;
    EXPECT_EQ(inside, c.inside) << c.mx;
  }
}

using KeyboardMouseDeathTest = KeyboardMouse;

TEST_F(KeyboardMouseDeathTest, MouseToWorldRejectsNumbersOutsideTheTables) {
  struct {
    int vNum, sNum;
    const char* message;
  } cases[] = {
      {20, 0, "Error in viewport number 20.  vNum must be less than 20."},
      {-1, 0, "Error in viewport number -1.  vNum must be less than 20."},
      {0, 20, "Error in scale number 20.  sNum must be less than 20."},
      {3, -2, "Error in scale number -2.  sNum must be less than 20."},
  };
  const std::filesystem::path dump = std::filesystem::path(TEST_OUTPUT_DIR) / "mouse_fatal.json";
  for (const auto& c : cases) {
    std::filesystem::remove(dump);
    EXPECT_EXIT(
        {
          Start("dump mouse_fatal.json\nkey Enter\n");
          double x = 0;
          double y = 0;
          bool inside = false;
          MouseToWorld(x, y, c.vNum, c.sNum, inside);
          std::exit(1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.vNum << ", " << c.sNum;
    std::string text = ReadTextFile(dump.string());
    EXPECT_NE(text.find(std::string("\"message\": \"") + c.message + "\""), std::string::npos)
        << text;
  }
}

TEST_F(KeyboardMouse, WaitClickWaitsForThePressAndTheRelease) {
  struct {
    const char* script;
    bool heldBefore;  // the press is read before WaitClick starts
  } cases[] = {
      {"press 10 10\nrelease 12 13\n", true},
      {"move 5 5\npress 10 10\nrelease 12 13\n", false},
  };
  for (const auto& c : cases) {
    Start(c.script);
    if (c.heldBefore) {
      int x = 0, y = 0, buttons = 0;
      GetMouse(x, y, buttons);
      ASSERT_NE(buttons, 0);
    }
    WaitClick();
    // The release was read, and nothing after it.
    EXPECT_EQ(platform.mouse.buttons, 0) << c.script;
    EXPECT_EQ(platform.mouse.x, 12) << c.script;
    EXPECT_FALSE(platform.mouse.cursorShown) << c.script;
  }
}

}  // namespace
