#include "app/coordinate_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <regex>
#include <string>

#include "app/run_animation.h"
#include "graphics/numbers.h"
#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "png_reading.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

namespace {

// The run display of the data screen's first values with dt 0.02, as a run left it; the
// mouse is installed and the script holds the clicks.
class CoordinateTool : public ::testing::Test {
 protected:
  void TearDown() override { UnloadReplayScript(); }

  void Start(int graphType = 2) {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.harmonic = 1;
    model.dt = 0.02;
    model.graphType = static_cast<int16_t>(graphType);
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
    SetUpRunScreen();
  }

  // Spare idle rounds after the clicks, so that no read of the mouse finds the script's end.
  static void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script + "idle 20\n", TEST_OUTPUT_DIR, error)) << error;
  }
};

std::string DumpMessage(const std::string& file) {
  std::string dump = ReadTextFile((std::filesystem::path(TEST_OUTPUT_DIR) / file).string());
  std::smatch match;
  return std::regex_search(dump, match, std::regex("\"message\": \"([^\"]*)\""))
             ? match[1].str()
             : "<no dump>";
}

}  // namespace

TEST(ShowCoordinates, WritesBothValuesWithTwoDecimalsNamesAndUnits) {
  StartReplayToolkit();
  struct {
    double wx, wy;
    const char *xName, *yName, *xUnit, *yUnit;
    const char* text;
  } cases[] = {
      {10.25, -0.5, "x", "y", "m", "mm", "      x = 10.25 m  :   y = -0.50 mm"},
      {10.0, 1.234, "time", "y", "s", "mm", "      time = 10.00 s  :   y = 1.23 mm"},
      {-12.5, 0.001, "x", "energy", "m", "microjoule",
       "      x = -12.50 m  :   energy = 0.00 microjoule"},
      {0, 123.456, "time", "vy", "s", "mm/s", "      time = 0.00 s  :   vy = 123.46 mm/s"},
  };
  for (const auto& c : cases) {
    ShowCoordinates(c.wx, c.wy, c.xName, c.yName, c.xUnit, c.yUnit);
    EXPECT_EQ(messageLine.text, c.text);
  }
}

TEST_F(CoordinateTool, AClickIsMeasuredInTheGraphItLiesInEdgesIncluded) {
  // Viewport 5 spans columns 64 to 607 and rows 209 to 314, viewports 1 and 2 columns 64 to
  // 288 and 351 to 575 and rows 35 to 174, as does viewport 6 from 64 to 607.
  struct {
    const char* name;
    int graphType;
    int type1;
    int x, y;
    bool outside;
    double wx, wy;
    const char* names;  // xName yName xUnit yUnit
  } cases[] = {
      {"cartoon left edge", 2, 2, 64, 261, false, 0, 2 - 52 * 4 / 105.0, "x y m mm"},
      {"cartoon top edge", 2, 2, 335, 209, false, 271 * 20 / 543.0, 2, "x y m mm"},
      {"cartoon bottom edge", 2, 2, 607, 314, false, 20, -2, "x y m mm"},
      {"left of the cartoon", 2, 2, 63, 261, true, 0, 0, ""},
      {"above the cartoon", 2, 2, 335, 208, true, 0, 0, ""},
      {"below the cartoon", 2, 2, 335, 315, true, 0, 0, ""},
      {"right of the cartoon", 2, 2, 608, 261, true, 0, 0, ""},
      // Sample 50 of 200 is 50 frames of 10 steps of 0.02 s.
      {"left graph", 2, 2, 120, 35, false, 10, 2, "time y s mm"},
      {"left graph's right edge", 2, 3, 288, 174, false, 40, -20.0 / 21, "time vx s m/s"},
      {"between the graphs", 2, 2, 289, 100, true, 0, 0, ""},
      {"middle of the band", 2, 2, 320, 100, true, 0, 0, ""},
      {"right graph's left edge", 2, 2, 351, 174, false, 0, -1, "time vy s mm/s"},
      {"energy display", 1, 2, 320, 100, false, 256 * 20 / 543.0, 0.05 - 65 * 0.05 / 139,
       "x energy m microjoule"},
      {"energy display's corner", 1, 2, 64, 35, false, 0, 0.05, "x energy m microjoule"},
      {"energy display's far corner", 1, 2, 607, 174, false, 20, 0, "x energy m microjoule"},
      {"above the energy display", 1, 2, 320, 34, true, 0, 0, ""},
      // A graph whose type names none is not there to be measured.
      {"left graph of no type", 2, 9, 120, 100, true, 0, 0, ""},
      // The phase plots read place and velocity in the ranges of their time graphs, no time.
      {"phase plot across", 3, 2, 64, 35, false, -2, 1, "y vy mm mm/s"},
      {"phase plot across, far corner", 3, 4, 288, 174, false, 2, -1, "y vy mm mm/s"},
      {"phase plot along", 3, 1, 64, 35, false, -20.0 / 21, 20.0 / 21, "x vx m m/s"},
      {"phase plot of the energy, across", 3, 5, 288, 35, false, 2, 1, "y vy mm mm/s"},
      {"between the phase plots", 3, 2, 289, 100, true, 0, 0, ""},
      // Mode numbers across the normal-mode display, 0.5 to 20.5.
      {"normal modes' left edge", 4, 2, 64, 100, false, 0.5, 0, "mode energy  microjoule"},
      {"above the normal modes", 4, 2, 320, 34, true, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.graphType);
    model.type1 = static_cast<int16_t>(c.type1);
    model.type2 = 4;
    Load("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    MeasuredPoint p = MeasureClick();
    EXPECT_EQ(p.outside, c.outside);
    if (c.outside) continue;
    EXPECT_NEAR(p.wx, c.wx, 1e-9);
    // The modes' decades follow the start's energy: read below.
    if (c.graphType != 4) {
      EXPECT_NEAR(p.wy, c.wy, 1e-9);
    }
    EXPECT_EQ(p.xName + " " + p.yName + " " + p.xUnit + " " + p.yUnit, c.names);
  }
}

TEST_F(CoordinateTool, ReadOutsFollowOneAnotherUntilAClickOutside) {
  Start();
  Load("dump tool_0.json\n"
       "click 335 209\n"
       "dump tool_1.json\n"
       "click 120 35\n"
       "dump tool_2.json\n"
       "click 320 100\n");
  MeasureValues();
  EXPECT_EQ(DumpMessage("tool_0.json"),
            "Click inside one of the graphs to measure coordinates, outside to EXIT");
  EXPECT_EQ(DumpMessage("tool_1.json"), "      x = 9.98 m  :   y = 2.00 mm");
  EXPECT_EQ(DumpMessage("tool_2.json"), "      time = 10.00 s  :   y = 2.00 mm");
  EXPECT_EQ(messageLine.text, "");
}

// The keys that bring the crosshair from the cartoon's centre to a pixel: whole coarse steps
// first, then Space and single pixels, then Enter.
std::string KeysTo(int x, int y) {
  const int dx = x - 335, dy = y - 261;
  std::string keys;
  auto moves = [&keys](int d, const char* minus, const char* plus) {
    if (d != 0)
      keys +=
          std::string("key ") + (d < 0 ? minus : plus) + " " + std::to_string(std::abs(d)) + "\n";
  };
  moves(dx / crosshairCoarseStep, "Left", "Right");
  moves(dy / crosshairCoarseStep, "Up", "Down");
  if (dx % crosshairCoarseStep != 0 || dy % crosshairCoarseStep != 0) {
    keys += "key Space\n";
    moves(dx % crosshairCoarseStep, "Left", "Right");
    moves(dy % crosshairCoarseStep, "Up", "Down");
  }
  return keys + "key Enter\n";
}

// The whole page of a snap, as WholeScreen gives the visual page.
std::string SnapRows(const std::string& file) {
  IndexedImage image;
  std::string error;
  if (!ReadIndexedPng((std::filesystem::path(TEST_OUTPUT_DIR) / file).string(), image, error))
    return error;
  std::string rows;
  for (int y = 0; y < image.height; ++y) {
    if (y > 0) rows += '\n';
    for (int x = 0; x < image.width; ++x)
      rows += "0123456789abcdef"[image.pixels[y * image.width + x] & 15];
  }
  return rows;
}

int SnapPixel(const std::string& rows, int x, int y) {
  return std::stoi(rows.substr(static_cast<size_t>(y) * (screenWidth + 1) + x, 1), nullptr, 16);
}

TEST_F(CoordinateTool, TheArrowKeysAndEnterReadWhatAClickOnTheSamePixelReads) {
  struct {
    const char* name;
    int graphType;
    int x, y;
    std::string keys;  // "" for the way KeysTo gives
  } cases[] = {
      {"cartoon's centre, where the crosshair starts", 2, 335, 261, ""},
      {"cartoon's left edge", 2, 64, 261, ""},
      {"cartoon's corner, past the screen's edge and back", 2, 64, 209,
       "key Left 50\nkey Right 8\nkey Up 6\nkey Space\nkey Up 4\nkey Enter\n"},
      {"a mass's height in the cartoon", 2, 500, 230, ""},
      {"cartoon's lower part", 2, 203, 301, ""},
      {"cartoon's far corner", 2, 607, 314, ""},
      {"left time graph", 2, 120, 35, ""},
      {"right time graph's left edge", 2, 351, 174, ""},
      {"Space twice is the coarse step again", 2, 343, 261,
       "key Space\nkey Space\nkey Right\nkey Enter\n"},
      {"energy display", 1, 320, 100, ""},
      {"energy display's corner", 1, 607, 174, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.graphType);
    Load("click " + std::to_string(c.x) + " " + std::to_string(c.y) +
         "\ndump click.json\nkey Esc\n");
    MeasureValues();
    const std::string clicked = DumpMessage("click.json");
    Start(c.graphType);
    Load((c.keys.empty() ? KeysTo(c.x, c.y) : c.keys) + "dump keys.json\nkey Esc\n");
    MeasureValues();
    EXPECT_EQ(DumpMessage("keys.json"), clicked);
    EXPECT_TRUE(clicked.starts_with("      x = ") || clicked.starts_with("      time = "))
        << clicked;
    EXPECT_EQ(messageLine.text, "");
  }
}

// Enter outside every graph ends the tool as a click there does; so does any key the tool has
// no use for. The script has nothing after it: a tool that went on waiting would end the
// program here.
TEST_F(CoordinateTool, EnterOutsideTheGraphsOrAnotherKeyEndsTheTool) {
  struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"between the time graphs", KeysTo(320, 100)},
      {"above the cartoon", KeysTo(335, 208)},
      {"Esc", "key Right\nkey Esc\n"},
      {"a menu's letter", "key Right\nkey G\n"},
      {"a function key", "key Right\nkey F1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Load(c.keys);
    MeasureValues();
    EXPECT_EQ(messageLine.text, "");
    EXPECT_TRUE(platform.keys.empty()) << "the whole key was taken";
  }
}

// Drawn over the display and taken off again without a trace, wherever it goes; with a mouse
// it shows only once a key takes it up.
TEST_F(CoordinateTool, TheCrosshairIsDrawnOverTheDisplayAndTakenOffCleanly) {
  Start();
  PutMessage("");
  const std::string before = WholeScreen();
  Load(
      "snap untouched.png\n"
      "key Right\nsnap cross.png\n"
      "key Enter\nkey Down 8\nkey Left 40\nkey Up 2\nsnap moved.png\n"
      "key Esc\n");
  MeasureValues();
  EXPECT_TRUE(SameScreen(WholeScreen(), before));
  const std::string untouched = SnapRows("untouched.png");
  const std::string cross = SnapRows("cross.png");
  // Below the message band, the display alone until the first key.
  EXPECT_TRUE(
      SameScreen(untouched.substr(40 * (screenWidth + 1)), before.substr(40 * (screenWidth + 1))));
  // At (343, 261): four arms of five pixels, the centre and its neighbours left as they were.
  for (int d = 2; d <= 6; ++d)
    for (auto [x, y] : {std::pair{343 - d, 261}, {343 + d, 261}, {343, 261 - d}, {343, 261 + d}})
      EXPECT_EQ(SnapPixel(cross, x, y), 10) << x << ", " << y;
  for (auto [x, y] : {std::pair{343, 261}, {342, 261}, {344, 260}, {336, 254}, {350, 268}})
    EXPECT_EQ(SnapPixel(cross, x, y), SnapPixel(untouched, x, y)) << x << ", " << y;
  // Moved across the cartoon's frame and out of it, the old place restored.
  const std::string moved = SnapRows("moved.png");
  EXPECT_EQ(SnapPixel(moved, 343 - 6, 261), SnapPixel(untouched, 343 - 6, 261));
  const int x = 343 - 40 * crosshairCoarseStep, y = 261 + 6 * crosshairCoarseStep;
  EXPECT_EQ(SnapPixel(moved, x + 3, y), 10);
  EXPECT_EQ(SnapPixel(moved, x, y - 3), 10);
  EXPECT_EQ(SnapPixel(moved, x, y), SnapPixel(untouched, x, y));
}

TEST_F(CoordinateTool, WithoutAMouseTheKeysMeasureAndTheDisplayIsRestored) {
  Start();
  std::string error;
  ASSERT_TRUE(LoadReplayScriptText("nomouse\nidle 1\n", TEST_OUTPUT_DIR, error)) << error;
  ASSERT_FALSE(MouseReset());
  PutMessage("");
  const std::string before = WholeScreen();
  ASSERT_TRUE(LoadReplayScriptText("nomouse\nsnap start.png\nkey Enter\ndump centre.json\n" +
                                       KeysTo(120, 35) + "dump graph.json\nkey Esc\nidle 1\n",
                                   TEST_OUTPUT_DIR, error))
      << error;
  ASSERT_FALSE(MouseReset());
  MeasureValues();
  EXPECT_EQ(messageLine.text, "");
  EXPECT_TRUE(SameScreen(WholeScreen(), before));
  // The crosshair is there from the start, the only way to point.
  EXPECT_EQ(SnapPixel(SnapRows("start.png"), 335 + 4, 261), 10);
  MeasuredPoint centre = MeasureAt(335, 261);
  EXPECT_EQ(DumpMessage("centre.json"), "      x = " + FormatReal(centre.wx, 4, 2) +
                                            " m  :   y = " + FormatReal(centre.wy, 4, 2) + " mm");
  EXPECT_EQ(DumpMessage("graph.json"), "      time = 10.00 s  :   y = 2.00 mm");
}

// The normal-mode display reads the mode nearest the click and its energy; the energy and its
// drift are read in exponent form, over the axes fitted to the sweep: for the first string,
// whose energy 0.3167 rounds up to a top of 0.5, and a drift of none yet, which spans 1e-12.
TEST_F(CoordinateTool, ModesAndEnergiesAreReadWithTheirOwnWords) {
  Start(4);
  // Modes 1 and 3: mode 3 holds m omega_3^2 a^2 (N+1)/4 for a = 0.5.
  for (int j = 1; j <= 20; ++j) model.y[j] += 0.5 * std::sin(3 * j * std::numbers::pi / 21);
  const double omega3 = 2 * std::sqrt(6.0) * std::sin(3 * std::numbers::pi / 42);
  char energy[40];
  std::snprintf(energy, sizeof energy, "%.3E", 0.2 * omega3 * omega3 * 0.25 * 21 / 4);
  // Mode 3 stands at 64 + 2.5 * 543 / 20 = 131.9; 140 is still nearer it than mode 4.
  Load("click 140 170\ndump modes.json\nclick 320 20\n");
  MeasureValues();
  EXPECT_EQ(DumpMessage("modes.json"), std::string("      mode 3 : energy ") + energy + " microjoule");

  Start(2);
  model.type1 = 5;
  model.type2 = 6;
  StartingShape();  // the first samples of the energy and the drift
  SetUpRunScreen();
  Load("click 120 35\ndump energy.json\nclick 351 35\ndump drift.json\nclick 320 100\n");
  MeasureValues();
  EXPECT_EQ(DumpMessage("energy.json"), "      time = 10.00 s  :   E = 5.000E-01 microjoule");
  EXPECT_EQ(DumpMessage("drift.json"), "      time = 0.00 s  :   E/E0-1 = 1.000E-12");
}
