#include "app/coordinate_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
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
    EXPECT_NEAR(p.wy, c.wy, 1e-9);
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

TEST_F(CoordinateTool, WithoutAMouseTheToolEndsAtOnce) {
  Start();
  std::string error;
  ASSERT_TRUE(LoadReplayScriptText("nomouse\nidle 1\n", TEST_OUTPUT_DIR, error)) << error;
  ASSERT_FALSE(MouseReset());
  const std::string before = WholeScreen();
  MeasureValues();
  EXPECT_EQ(messageLine.text, "");
  // The message band is blank again and the display untouched.
  EXPECT_TRUE(SameScreen(WholeScreen(), before));
}
