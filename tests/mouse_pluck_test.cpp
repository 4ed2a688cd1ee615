/*
 * Drives the run menu with scripted mouse presses, moves and releases, and checks what a drag does
 * to the string and to the screen. The fixture builds a run display in the shared model, viewports
 * and scales; each test then turns a mass's position into a pixel, hands Run a script around it
 * and looks at the model afterwards. Run ends every script with the key that leaves the menu, so
 * the checks see the state after the last release.
 */
#include "app/mouse_pluck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "screen_script.h"
#include "test_support.h"
#include "toolkit/menu_bar.h"

namespace {

// The run display of the defaults two frames into a run, the run menu about to wait.
class MousePluck : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayToolkit();
    FillSampleAxis();
    outputDir = FreshTestOutputDir();
    // The model is shared by the tests, so it is emptied before the defaults go in and nothing of
    // an earlier drag carries over.
    model = {};
    SetDefaults();
    model.harmonic = 1;
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
    SetUpRunScreen();
    RunFrame(false);
    RunFrame(false);
    runMenu.count = 6;
    for (int i = 1; i <= 6; ++i) runMenu.items[i] = "Item";
    runMenu.items[6] = "Main Menu";
    // Starting at 1 makes the check for 6 in Run show that the script's key really chose the last
    // item.
    runMenu.choice = 1;
  }
  void TearDown() override { UnloadReplayScript(); }

  // The appended key m picks Main Menu, which is what lets RunMenuSelect return. A script that
  // fails to load ends Run before the menu starts waiting for input.
  void Run(const std::string& script) {
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script + "key m\nidle 20\n", outputDir.string(), error))
        << error;
    RunMenuSelect();
    EXPECT_EQ(runMenu.choice, 6);
  }

  // The pixel of a world point of the cartoon, and the world point of a pixel, from the
  // viewport's corners and the scale's range.
  static void Pixel(double wx, double wy, int& x, int& y) {
    // Screen rows grow downwards while world y grows upwards, so y is measured from yMax. Rounding
    // to a whole pixel loses the fraction: if 0 to 10 spans 100 pixels, 2.54 lands on pixel 25,
    // and WorldX gives back 2.5.
    const PixelRect& p = viewports[cartoonViewport];
    const WorldRange& s = scales[cartoonScale];
    x = p.left + static_cast<int>(std::lround((wx - s.xMin) / (s.xMax - s.xMin) * (p.right - p.left)));
    y = p.top + static_cast<int>(std::lround((s.yMax - wy) / (s.yMax - s.yMin) * (p.bottom - p.top)));
  }
  // The tests compare this result with the model by exact equality, so even a rearranged formula
  // that rounds differently in the last bit could fail them.
  static double WorldX(int x) {
    const PixelRect& p = viewports[cartoonViewport];
    const WorldRange& s = scales[cartoonScale];
    return s.xMin + (x - p.left) * (s.xMax - s.xMin) / (p.right - p.left);
  }
  static double WorldY(int y) {
    const PixelRect& p = viewports[cartoonViewport];
    const WorldRange& s = scales[cartoonScale];
    return s.yMax - (y - p.top) * (s.yMax - s.yMin) / (p.bottom - p.top);
  }

  std::filesystem::path outputDir;
};

std::string Mouse(const char* what, int x, int y) {
  return std::string(what) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST_F(MousePluck, ADraggedMassIsLeftAtThePointerAndTheStringAtRest) {
  const double time = model.time;
  const int samples = model.sampleCount;
  int x = 0, y = 0;
  Pixel(model.x[7], model.y[7], x, y);
  const int toX = x + 15, toY = y + 40;
  // The press lands one pixel off the mass in each direction, yet the mass must end at the
  // pointer's own last position, with no grab offset kept.
  Run(Mouse("press", x + 1, y - 1) + Mouse("move", x + 8, y + 20) + Mouse("move", toX, toY) +
      Mouse("release", toX, toY) + "dump after.json\n");
  EXPECT_EQ(model.x[7], WorldX(toX));
  EXPECT_EQ(model.y[7], WorldY(toY));
  for (int i = 1; i <= model.N; ++i) {
    EXPECT_EQ(model.vx[i], 0) << i;
    EXPECT_EQ(model.vy[i], 0) << i;
  }
  EXPECT_EQ(model.time, time);
  EXPECT_EQ(model.sampleCount, samples);
  // The dump says the same.
  const std::string dump = ReadTextFile((outputDir / "after.json").string());
  // Seventeen significant digits identify a double uniquely, so finding this text in the dump
  // means the very same value was written.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", WorldY(toY));
  const size_t line = dump.find("\"y\": [");
  ASSERT_NE(line, std::string::npos);
  const std::string yLine = dump.substr(line, dump.find('\n', line) - line);
  EXPECT_NE(yLine.find(text), std::string::npos) << yLine;
  // The cartoon shows the mass where it was left.
  int px = 0, py = 0;
  Pixel(model.x[7], model.y[7], px, py);
  EXPECT_EQ(PagePixel(0, px, py), 12);
}

TEST_F(MousePluck, ADragStaysWithinTheCartoonsRange) {
  int x = 0, y = 0;
  Pixel(model.x[3], model.y[3], x, y);
  // Row 349 asks for a point at or below the cartoon's range, and the mass must stop exactly at
  // yMin.
  Run(Mouse("press", x, y) + Mouse("move", x, 349) + Mouse("release", x, 349));
  EXPECT_EQ(model.y[3], scales[cartoonScale].yMin);
}

TEST_F(MousePluck, APressBesideEveryMassChangesNothing) {
  const StringModel before = model;
  const std::string screen = WholeScreen();
  int x = 0, y = 0;
  Pixel(model.x[4], model.y[4] + 1.0, x, y);  // a millimetre above the mass
  // MassAt gives 0 where no mass is within reach; without this the press might grab one and the
  // test would prove nothing.
  ASSERT_EQ(MassAt(x, y), 0);
  Run(Mouse("press", x, y) + Mouse("move", x + 30, y + 30) + Mouse("release", x + 30, y + 30));
  EXPECT_EQ(std::memcmp(model.y, before.y, sizeof model.y), 0);
  EXPECT_EQ(std::memcmp(model.vy, before.vy, sizeof model.vy), 0);
  // The first 21 * 641 = 13461 characters of both screens are left out of the comparison.
  EXPECT_TRUE(SameScreen(WholeScreen().substr(21 * 641), screen.substr(21 * 641)));
}

}  // namespace
