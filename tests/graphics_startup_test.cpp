/*
 * Checks opening, clearing and closing the graphics screen, and turning an InputPort's fractions
 * into pixels. The tests share global settings, rectangles and screen, so each starts the toolkit
 * or the graphics afresh, calls what it checks, then compares the globals or reads pixels back as
 * hexadecimal digits. The tests that expect the program to end run it in a child process and judge
 * it by its exit status and the files it leaves behind.
 */
#include "graphics/graphics_startup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/replay/replay.h"
#include "test_support.h"
#include "toolkit/toolkit_startup.h"

TEST(OpenGraphics, PutsTheToolkitIntoItsInitialState) {
  StartReplayToolkit();  // opens the graphics screen as the program does
  EXPECT_TRUE(settings.graphicsOpen);
  EXPECT_EQ(settings.currentViewport, 0);
  EXPECT_EQ(settings.currentScale, 0);
  EXPECT_EQ(inputPortRect.left, 0);
  EXPECT_EQ(inputPortRect.right, 639);
  EXPECT_EQ(inputPortRect.top, 0);
  EXPECT_EQ(inputPortRect.bottom, 349);
  // Viewport 0 leaves a tenth of the screen free on each side, rounded to whole pixels: 0.1 of 639
  // is 63.9, so 64, and 0.9 of 349 is 314.1, so 314.
  EXPECT_EQ(viewports[0].left, 64);
  EXPECT_EQ(viewports[0].top, 35);
  EXPECT_EQ(viewports[0].right, 575);
  EXPECT_EQ(viewports[0].bottom, 314);
  EXPECT_TRUE(settings.mousePresent);
  // The VGA mode needs no adaptation.
  EXPECT_EQ(settings.rowHeight, 20);
  EXPECT_EQ(settings.blinkPeriod, 1000);
}

// Everything the second call must reset is first moved off its initial value, or the checks would
// pass with nothing done: the InputPort's top, for one, goes to 28 before it has to be 0 again.
TEST(OpenGraphics, SecondCallResetsTheToolkitAndBlanksTheScreen) {
  StartReplayToolkit();
  SetColor(14);
  Bar(0, 0, 639, 349);
  settings.currentViewport = 5;
  settings.currentScale = 6;
  DefineInputPort(0, 1, 0, 0.92);
  OpenGraphics();
  EXPECT_EQ(settings.currentViewport, 0);
  EXPECT_EQ(settings.currentScale, 0);
  EXPECT_EQ(inputPortRect.top, 0);
  EXPECT_EQ(PixelRows(0, 0, 3, 0), "0000");
  EXPECT_EQ(PixelRows(636, 349, 639, 349), "0000");
  EXPECT_EQ(GetColor(), 15);
}

TEST(OpenGraphics, AdaptsTheSettingsToLowResolutionDrivers) {
  struct {
    int driver;
    int mode;
    int expectedMode;
    int rowHeight;
    int blinkPeriod;
    int viewportColor;
    int menuBarColor;
  } cases[] = {
      {cgaDriver, 2, 4, 9, 500, 0, 0},
      {mcgaDriver, 2, 2, 9, 500, 0, 0},
      {ega64Driver, 1, 1, 9, 500, 8, 1},
      {egaDriver, 1, 1, 20, 1000, 8, 1},
  };
  // A fresh start for each case keeps the row height, blink period and colours adapted for one
  // driver from reaching the next. In the first case the mode changes too, from 2 to 4.
  for (const auto& c : cases) {
    StartReplayToolkit();
    settings.graphicsOpen = true;  // the library is already running: no InitGraph
    settings.graphDriver = static_cast<int16_t>(c.driver);
    settings.graphMode = static_cast<int16_t>(c.mode);
    OpenGraphics();
    EXPECT_EQ(settings.graphMode, c.expectedMode) << c.driver;
    EXPECT_EQ(settings.rowHeight, c.rowHeight) << c.driver;
    EXPECT_EQ(settings.blinkPeriod, c.blinkPeriod) << c.driver;
    EXPECT_EQ(settings.viewportColor, c.viewportColor) << c.driver;
    EXPECT_EQ(settings.menuBarColor, c.menuBarColor) << c.driver;
    EXPECT_EQ(settings.menuTextColor, 15) << c.driver;
  }
}

// Fractions count upwards from the bottom of the screen, pixels downwards from its top, so yHigh
// gives the top edge: (1 - 0.92) * 349 is 27.92, rounded to 28.
TEST(DefineInputPort, FractionsBecomeScreenPixels) {
  struct {
    double xLow, xHigh, yLow, yHigh;
    int left, right, top, bottom;
  } cases[] = {
      {0, 1, 0, 1, 0, 639, 0, 349},
      {0, 1, 0, 0.92, 0, 639, 28, 349},
      {0.9, 0.1, 0, 1, 575, 64, 0, 349},  // reversed fractions are stored as they come
  };
  for (const auto& c : cases) {
    StartReplayToolkit();
    DefineInputPort(c.xLow, c.xHigh, c.yLow, c.yHigh);
    EXPECT_EQ(inputPortRect.left, c.left);
    EXPECT_EQ(inputPortRect.right, c.right);
    EXPECT_EQ(inputPortRect.top, c.top);
    EXPECT_EQ(inputPortRect.bottom, c.bottom);
  }
}

TEST(DefineInputPortDeathTest, EqualBoundsEndTheProgramWithTheMessage) {
  const std::filesystem::path dump = std::filesystem::path(TEST_OUTPUT_DIR) / "input_port.json";
  std::filesystem::create_directories(TEST_OUTPUT_DIR);
  // A dump left by an earlier run would satisfy the check below even if this child wrote none; the
  // removal at the end of the loop does the same between the two cases.
  std::filesystem::remove(dump);
  // One pair has equal x bounds, the other equal y bounds: either alone must end the program. The
  // scripted Enter answers the wait for a key, and a DefineInputPort that returned would fail the
  // test, as the child would not have exited.
  for (auto bounds : {std::array<double, 4>{0.5, 0.5, 0, 1}, {0, 1, 0.3, 0.3}}) {
    EXPECT_EXIT(
        {
          StartReplayToolkit();
          std::string error;
          LoadReplayScriptText("dump input_port.json\nkey Enter\n", TEST_OUTPUT_DIR, error);
          DefineInputPort(bounds[0], bounds[1], bounds[2], bounds[3]);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(ReadTextFile(dump.string()).find("\"message\": \"Error in definition of InputPort\""),
              std::string::npos);
    std::filesystem::remove(dump);
  }
}

TEST(ClearInputPort, FillsWithTheScreenColourAndFramesInTheDrawingColour) {
  StartReplayToolkit();
  DefineInputPort(0, 1, 0, 0.92);
  SetColor(15);
  ClearInputPort();
  // The port's top edge is row 28, so rows 26 and 27 stay blank, row 28 is frame, and below it the
  // frame is one pixel wide around colour 1.
  EXPECT_EQ(PixelRows(0, 26, 3, 30), "0000\n0000\nffff\nf111\nf111");
  EXPECT_EQ(PixelRows(636, 347, 639, 349), "111f\n111f\nffff");
  // Drawing now counts from the InputPort's corner, clipped to it.
  Line(0, -5, 3, -5);
  // Row -5 of the port is row 23 of the screen, above the port, so clipping must leave it blank.
  EXPECT_EQ(PixelRows(0, 23, 3, 23), "0000");
}

TEST(ClearScreen, ResetsTheDrawingSettingsAndBlanksTheScreen) {
  StartReplayToolkit();
  SetViewPort(100, 100, 200, 200, true);
  SetColor(4);
  SetFillStyle(solidFill, 2);
  Bar(0, 0, 100, 100);
  ClearScreen();
  // The bar was drawn from the viewport's corner and covered 100 to 200 on the screen, so this
  // pixel pair was inside it.
  EXPECT_EQ(PixelRows(150, 150, 151, 150), "00");
  EXPECT_EQ(GetColor(), 15);
  Bar(0, 0, 1, 0);  // whole screen again, fill 15
  EXPECT_EQ(PixelRows(0, 0, 2, 0), "ff0");
}

TEST(CloseGraphics, BlanksTheScreenAndReturnsToTheTextScreen) {
  StartReplayToolkit();
  SetViewPort(100, 100, 200, 200, true);
  SetFillStyle(solidFill, 14);
  Bar(0, 0, 100, 100);
  CloseGraphics();
  EXPECT_FALSE(settings.graphicsOpen);
  EXPECT_FALSE(platform.graphicsOn);
  // Read after closing, inside the area the bar had filled, to show that the picture is gone and
  // not merely the flags cleared.
  EXPECT_EQ(PixelRows(150, 150, 152, 150), "000");
  // Opening again starts the library again.
  OpenGraphics();
  EXPECT_TRUE(settings.graphicsOpen);
  EXPECT_TRUE(platform.graphicsOn);
}

// The text screen is standard output; the child sends it to a file. The dump is written at
// the first input poll, so it exists only if the report waited for its key.
TEST(OpenGraphicsDeathTest, ALibraryThatDoesNotStartIsReportedOnTheTextScreen) {
  const std::filesystem::path dir = TEST_OUTPUT_DIR;
  const std::filesystem::path text = dir / "graphics_error.txt";
  const std::filesystem::path dump = dir / "graphics_error.json";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(text);
  std::filesystem::remove(dump);
  // Exit status tells the endings apart: 0 is the program's own end after the report, 2 means
  // standard output could not be redirected, and 3 means OpenToolkit returned as if the library
  // had started.
  EXPECT_EXIT(
      {
        StartReplayGraphics();
        RestoreCrtMode();
        settings = ToolkitSettings{};
        settings.graphDriver = egaDriver;  // a mode the library does not have
        settings.graphMode = vgaMedMode;
        std::string error;
        LoadReplayScriptText("dump graphics_error.json\nkey x\n", dir.string(), error);
        if (std::freopen(text.c_str(), "w", stdout) == nullptr) std::exit(2);
        OpenToolkit();
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadTextFile(text.string()),
            "Graphics Error: " + GraphErrorMsg(grInvalidMode) + "\n");
  EXPECT_NE(ReadTextFile(dump.string()), "");
}
