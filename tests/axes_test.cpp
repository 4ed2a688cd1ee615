#include "graphics/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "test_support.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"

namespace {

// Text as a label or title is drawn, at a point of the whole screen.
void TextAt(int x, int y, int horiz, int vert, int direction, const std::string& text) {
  SetViewPort(0, 0, screenWidth - 1, screenHeight - 1, false);
  SetTextStyle(0, direction, 1);
  SetTextJustify(horiz, vert);
  OutTextXY(x, y, text);
}

// Drawn by hand in viewport 0 (64, 35 to 575, 314) with the whole screen as drawing area.
void LineIn0(int x1, int y1, int x2, int y2) {
  SetViewPort(0, 0, screenWidth - 1, screenHeight - 1, false);
  Line(64 + x1, 35 + y1, 64 + x2, 35 + y2);
}

void XLabelIn0(int px, const std::string& text) {
  TextAt(64 + px, 35 + 279 + 6, centerText, topText, horizDir, text);
}

void YLabelIn0(int py, const std::string& text) {
  TextAt(64 - 5, 35 + py, rightText, centerText, horizDir, text);
}

// By hand, the y tics and labels every 0.5 of the scale (-3, 5, -1, 1) in viewport 0: on both
// edges, each 0.02 of the scale's width (10 pixels) long.
void YTicsEveryHalfIn0() {
  for (int py : {0, 70, 140, 209, 279}) {
    LineIn0(0, py, 10, py);
    LineIn0(511, py, 501, py);
  }
  YLabelIn0(0, " 1.0");
  YLabelIn0(70, " 0.5");
  YLabelIn0(140, " 0.0");
  YLabelIn0(209, "-0.5");
  YLabelIn0(279, "-1.0");
}

}  // namespace

TEST(TicLabels, FormatFollowsTheSpacingAndIsCutToFiveCharacters) {
  struct {
    bool xAxis;
    double t, s;
    const char* label;
  } cases[] = {
      {true, -4, 2, " -4"},
      {false, 1.5, 0.5, " 1.5"},
      {true, 20, 10, " 20"},
      {true, 20, 20, "  20"},
      {false, 20, 10, "  20"},
      {false, 7, 1, "   7"},
      {true, 0.3, 0.1, "0.3"},
      {true, 2.5, 0.5, "2.5"},
      {false, 0.05, 0.01, "0.05"},
      {true, -0.25, 0.05, "-0.25"},
      {true, 0.125, 0.005, "0.125"},
      // Below 0.001 the labels keep the decimals that tell neighbouring tics apart.
      {false, 0.0006, 0.0002, "0.0006"},
      {false, -0.0004, 0.0002, "-0.0004"},
      {true, 12.5, 0.00001, "12.50000"},
      {true, 0.000003, 0.000001, "0.000003"},
  };
  for (const auto& c : cases) {
    std::string label = c.xAxis ? XTicLabel(c.t, c.s) : YTicLabel(c.t, c.s);
    EXPECT_EQ(label, c.label) << (c.xAxis ? "x " : "y ") << c.t << " spacing " << c.s;
  }
}

TEST(TicLabels, WhereTheCutWouldLieTheLabelIsWrittenSoThatItReadsTrue) {
  struct {
    bool xAxis;
    double t, s;
    const char* label;
  } cases[] = {
      // Cut to five characters these read -1000, -0.12, 12345, -4000 and 20000.
      {true, -10000, 1000, "-1E4"},
      {false, -0.125, 0.001, "-.125"},
      {true, 123456, 100000, "1.2E5"},
      {false, -40000, 40000, "-4E4"},  // the cartoon's tics at amplitude 99999
      {false, -20000, 40000, "-2E4"},  // "-2000" would lie nearer -20000 than its neighbours
      {false, 20000, 40000, "20000"},
      {true, 1234, 0.1, "1234."},  // cut from 1234.0, and as true
      {false, 2e8, 5e7, " 2E8"},      // an energy bound of 2e8
      {false, 1.5e8, 5e7, "1.5E8"},
      {false, 5e7, 5e7, " 5E7"},
      {false, 0, 5e7, "   0"},
      // A time axis past 100000 s.
      {true, 500000, 5e5, " 5E5"},
      {true, 1.5e6, 5e5, "1.5E6"},
      // Spacings below 1e-6 read 0.000000 with six decimals.
      {true, 0.0000003, 0.0000001, "3E-7"},
      {false, -2e-10, 1e-10, ""},  // -2E-10 does not fit: no label rather than a wrong one
      {false, 1e-10, 1e-10, "1E-10"},
      // Nothing true fits five characters: 12.35 would be read at the tic 12.350.
      {false, 12.345, 0.001, ""},
  };
  for (const auto& c : cases) {
    std::string label = c.xAxis ? XTicLabel(c.t, c.s) : YTicLabel(c.t, c.s);
    EXPECT_EQ(label, c.label) << (c.xAxis ? "x " : "y ") << c.t << " spacing " << c.s;
  }
}

TEST(TicLabels, NeighbouringTicsNeverReadAlikeNorAsAnotherTic) {
  // The tics k s of the program's axes, and of a few spacings it never makes.
  for (double s : {1e-12, 2e-9, 2.5e-7, 1e-6, 4e-4, 1e-3, 0.05, 0.25, 1.0, 2.0, 10.0, 2e4, 4e4,
                   5e5, 5e7, 1e10, 1e100}) {
    std::string previous = "none";
    for (int k = -5; k <= 5; ++k) {
      double t = k * s;
      for (bool xAxis : {true, false}) {
        std::string label = xAxis ? XTicLabel(t, s) : YTicLabel(t, s);
        SCOPED_TRACE((xAxis ? "x " : "y ") + std::to_string(t) + " spacing " + std::to_string(s) +
                     ": " + label);
        if (label.empty()) continue;
        double shown = std::stod(label);
        EXPECT_LT(std::fabs(shown - t), s / 2);
        if (s >= 0.001) {
          EXPECT_LE(label.size(), 5u);
        }
      }
      std::string label = YTicLabel(t, s);
      if (!label.empty()) {
        EXPECT_NE(label, previous) << t << " spacing " << s;
      }
      previous = label;
    }
  }
}

// Scale -3 to 5 by -1 to 1 in viewport 0: 63.875 pixels a unit across, 139.5 up.
TEST(DrawAxes, AxesTicsOnTheFrameAndLabels) {
  StartReplayToolkit();
  SelectViewport(0);
  DefineScale(1, -3, 5, -1, 1);
  SetColor(15);
  // DrawAxes sets its own text style and leaves left-and-top horizontal text behind.
  SetTextStyle(0, vertDir, 1);
  SetTextJustify(rightText, bottomText);
  DrawAxes(0, 0, 2, 0.5);
  OutTextXY(-40, -20, "A");  // unclipped: shows outside the viewport
  std::string actual = WholeScreen();

  ClearScreen();
  SetColor(15);
  LineIn0(192, 0, 192, 279);  // x = 0
  LineIn0(0, 140, 511, 140);  // y = 0
  // x tics every 2 from 0: -2, 0, 2, 4; 0.04 of y long.
  for (int px : {64, 192, 319, 447}) {
    LineIn0(px, 279, px, 273);
    LineIn0(px, 0, px, 6);
  }
  XLabelIn0(64, " -2");
  XLabelIn0(192, "  0");
  XLabelIn0(319, "  2");
  XLabelIn0(447, "  4");
  // y tics every 0.5 from 0: 1, 0.5, 0, -0.5, -1; 0.16 of x long.
  YTicsEveryHalfIn0();
  TextAt(24, 15, leftText, topText, horizDir, "A");
  EXPECT_TRUE(SameScreen(actual, WholeScreen()));
  // A tic of the x axis stands on the bottom edge, pointing in.
  EXPECT_EQ(PixelRows(128, 306, 128, 316), "0\n0\nf\nf\nf\nf\nf\nf\nf\n0\n0");
}

TEST(DrawAxes, NoTicsForAZeroOrNegativeSpacingButBothAxisLines) {
  std::string pictures[2];
  double spacings[2] = {0, -1};
  for (int i = 0; i < 2; ++i) {
    StartReplayToolkit();
    SelectViewport(0);
    DefineScale(1, -3, 5, -1, 1);
    SetColor(15);
    DrawAxes(0, 0, spacings[i], 0.5);
    EXPECT_EQ(messageLine.text, "") << spacings[i];
    pictures[i] = WholeScreen();
  }
  ClearScreen();
  SetColor(15);
  LineIn0(192, 0, 192, 279);
  LineIn0(0, 140, 511, 140);
  YTicsEveryHalfIn0();
  std::string expected = WholeScreen();
  EXPECT_TRUE(SameScreen(pictures[0], expected)) << "spacing 0";
  EXPECT_TRUE(SameScreen(pictures[1], expected)) << "spacing -1";
}

// Scale 0 to 10 by 0 to 1: 51.1 pixels a unit across, 279 up.
TEST(DrawAxes, AnOriginOutsideTheScaleDrawsTheTicsInsideItOnly) {
  // The axis line lies on the border nearest the origin; the walk starts at the first tic
  // inside, so no label of a tic beyond the border is drawn over that of 0 or 10, and an
  // origin a million steps away still gets every tic.
  struct {
    double x0;
    int axisPx;
  } cases[] = {{-3, 0}, {-1e6, 0}, {1e6, 511}, {20, 511}, {-1e300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x0);
    StartReplayToolkit();
    SelectViewport(0);
    DefineScale(1, 0, 10, 0, 1);
    SetColor(15);
    DrawAxes(c.x0, 0.5, 1, -1);
    std::string actual = WholeScreen();

    ClearScreen();
    SetColor(15);
    LineIn0(c.axisPx, 0, c.axisPx, 279);
    LineIn0(0, 140, 511, 140);  // y = 0.5: 139.5 goes to 140
    const char* labels[] = {"  0", "  1", "  2", "  3", "  4", "  5",
                            "  6", "  7", "  8", "  9", " 10"};
    int pixels[] = {0, 51, 102, 153, 204, 256, 307, 358, 409, 460, 511};
    for (int i = 0; i <= 10; ++i) {
      LineIn0(pixels[i], 279, pixels[i], 273);
      LineIn0(pixels[i], 0, pixels[i], 6);
      XLabelIn0(pixels[i], labels[i]);
    }
    EXPECT_TRUE(SameScreen(actual, WholeScreen()));
  }
}

// In a child process: the script holds the key that the report waits for and one more; what
// the test finds afterwards goes to stderr for the parent to match.
namespace {

[[noreturn]] void ReportAndExit(const std::string& report) {
  std::cerr << report << std::flush;
  std::exit(0);
}

}  // namespace

TEST(DrawAxesDeathTest, MoreThanAHundredTicsAreReportedAndNothingIsDrawn) {
  struct {
    double xTic, yTic;
    const char* report;
  } cases[] = {
      // The ratio 100 is drawn: no message, the Enter is left for the next reader.
      {0.1, -1, "message=;key=13;axis=e;color=14;dot=0e"},
      {0.09, -1, "message=Error in ticSize or Scale Selection;key=120;axis=0;color=14;dot=0e"},
      {-1, 0.009, "message=Error in ticSize or Scale Selection;key=120;axis=0;color=14;dot=0e"},
      // No spacing, no tics and no labels: the viewport stays clipped.
      {0, 0, "message=;key=13;axis=e;color=14;dot=00"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          StartReplayToolkit();
          std::string error;
          LoadReplayScriptText("key Enter\nkey x\n", TEST_OUTPUT_DIR, error);
          SelectViewport(0);
          DefineScale(1, 0, 10, 0, 1);
          SetColor(14);
          DrawAxes(5, 0.5, c.xTic, c.yTic);
          std::string report = "message=" + messageLine.text;
          report += ";key=" + std::to_string(ReadKey());
          report += ";axis=" + PixelRows(64 + 256, 100, 64 + 256, 100);
          report += ";color=" + std::to_string(GetColor());
          // Drawing goes on in the viewport, unclipped.
          Line(-1, 0, -1, 0);
          report += ";dot=" + PixelRows(62, 35, 63, 35);
          ReportAndExit(report);
        },
        testing::ExitedWithCode(0), std::string("^") + c.report + "$")
        << c.xTic << ", " << c.yTic;
  }
}

TEST(DrawAxes, TheTooManyTicsReportTakesAWholeKeySoTheMenuThatFollowsKeepsItsChoice) {
  // The scan codes read as letters would choose Quit (PgDn as Q), Help (Up as H), Graphs (Home
  // as G) or Main Menu (Right as M).
  for (const char* key : {"PgDn", "Up", "Home", "End", "Del", "Right", "F1"}) {
    SCOPED_TRACE(key);
    StartReplayToolkit();
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(std::string("key ") + key + "\nkey Enter\n",
                                     TEST_OUTPUT_DIR, error))
        << error;
    SelectViewport(0);
    DefineScale(1, 0, 10, 0, 1);
    DrawAxes(0, 0, 0.01, 0.1);
    EXPECT_EQ(messageLine.text, "Error in ticSize or Scale Selection");
    Menu menu{2, 6, {"", "Go", "One step", "Values", "Set data", "Help", "Main Menu"}};
    MenuSelect(menu);
    EXPECT_EQ(menu.choice, 2);
    UnloadReplayScript();
  }
}

// Viewport 0 is 511 wide and 279 high; d is 639 div 30 = 21.
TEST(PutTitle, CentresTheTextAtItsPositionAroundTheViewport) {
  struct {
    int position;
    int x, y;  // centre on the screen
    int direction;
  } cases[] = {
      {0, 64 - 42, 35 + 139, vertDir},
      {1, 64 + 511 + 21, 35 + 139, vertDir},
      {2, 64 + 255, 35 - 21, horizDir},
      {3, 64 + 255, 35 + 300, horizDir},
      {4, 64 + 255, 35 + 21, horizDir},
  };
  for (const auto& c : cases) {
    StartReplayToolkit();
    SelectViewport(0);
    SetColor(15);
    PutTitle(c.position, "Mass #2");
    OutTextXY(-20, -20, "B");  // left and top, horizontal, unclipped
    std::string actual = WholeScreen();
    ClearScreen();
    SetColor(15);
    TextAt(c.x, c.y, centerText, centerText, c.direction, "Mass #2");
    TextAt(64 - 20, 35 - 20, leftText, topText, horizDir, "B");
    EXPECT_TRUE(SameScreen(actual, WholeScreen())) << "position " << c.position;
  }
}

TEST(PutTitle, BelowAViewport279PixelsHighCentresThreeHundredPixelsDown) {
  StartReplayToolkit();
  SelectViewport(0);
  SetColor(15);
  PutTitle(3, "\xdb\xdb");  // two full blocks: 16 by 8 pixels, centred on (319, 335)
  EXPECT_EQ(PixelRows(310, 330, 327, 330), "000000000000000000");
  EXPECT_EQ(PixelRows(310, 331, 327, 331), "0ffffffffffffffff0");
  EXPECT_EQ(PixelRows(310, 338, 327, 338), "0ffffffffffffffff0");
  EXPECT_EQ(PixelRows(310, 339, 327, 339), "000000000000000000");
}

TEST(PutTitle, VerticalTitlesReadUpwards) {
  StartReplayToolkit();
  SelectViewport(0);
  SetColor(15);
  // The full block first, then a blank: reading upwards the block is at the bottom.
  PutTitle(0, "\xdb ");  // 8 wide and 16 high, centred on (22, 174)
  EXPECT_EQ(PixelRows(17, 165, 26, 166), "0000000000\n0000000000");
  EXPECT_EQ(PixelRows(17, 174, 26, 174), "0ffffffff0");
  EXPECT_EQ(PixelRows(17, 181, 26, 182), "0ffffffff0\n0000000000");
}

TEST(PutTitle, TextIsCutTo80CharactersAndOtherPositionsDrawNothing) {
  StartReplayToolkit();
  SelectViewport(0);
  SetColor(15);
  std::string blocks(100, '\xdb');
  PutTitle(4, blocks);  // 80 blocks are 640 pixels, centred on 319: from -1 to 638
  EXPECT_EQ(PixelRows(636, 56, 639, 56), "fff0");
  ClearScreen();
  std::string blank = WholeScreen();
  SelectViewport(0);
  PutTitle(5, "Mass #2");
  PutTitle(-1, "Mass #2");
  EXPECT_TRUE(SameScreen(WholeScreen(), blank));
}
