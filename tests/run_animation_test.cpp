#include "app/run_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cartoon.h"
#include "app/integrators.h"
#include "app/run_layout.h"
#include "app/run_status.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/replay/replay.h"
#include "replay_run.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

namespace {

// The program as it stands after start-up, before any run: the data screen's first values,
// their layout, and the string in its starting shape. Every test gives its script all the
// input that the run reads: a poll at the script's end ends the process.
class RunAnimationTest : public ::testing::Test {
 protected:
  void TearDown() override { UnloadReplayScript(); }

  void Start(const std::string& script, int graphType = 2) {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.harmonic = 1;
    model.graphType = static_cast<int16_t>(graphType);
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
    // Without a script the keyboard stays empty; an empty script would end at the first poll.
    if (script.empty()) return;
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script, TEST_OUTPUT_DIR, error)) << error;
  }

  // Back on one page: page 0 drawn and shown, the strip buffer given back.
  void ExpectSinglePageState() {
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_EQ(VisualPage(), 0);
    EXPECT_TRUE(drawOnPageZero);
    EXPECT_EQ(stripBuffer, nullptr);
    EXPECT_GT(LargestFreeBlock(), 0);
  }
};

std::string PageRows(int page, int x1, int y1, int x2, int y2) {
  std::string rows;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) rows += "0123456789abcdef"[PagePixel(page, x, y) & 15];
    rows += '\n';
  }
  return rows;
}

std::string Blank(int x1, int y1, int x2, int y2) {
  return std::string((y2 - y1 + 1) * (x2 - x1 + 1), '0');
}

std::string PageWithoutRowEnds(int page, int x1, int y1, int x2, int y2) {
  std::string rows = PageRows(page, x1, y1, x2, y2);
  std::erase(rows, '\n');
  return rows;
}

}  // namespace

TEST_F(RunAnimationTest, FramesAdvanceDisplayEveryStepsAndReadOneKeyCodeEach) {
  struct {
    const char* name;
    int startKey;
    const char* script;
    bool pressFirst;  // the script's first key is waiting before the run starts
    int frames;
  } cases[] = {
      // An animation computes and shows one frame even with Esc already waiting.
      {"Esc waiting", keySpace, "key Esc\n", true, 1},
      {"three idle polls", keySpace, "idle 3\nkey Esc\n", false, 4},
      // Every other key is read and ignored; a function key's two codes take two frames.
      {"a letter", keySpace, "key a\nkey Esc\n", false, 2},
      {"a function key", keySpace, "key F1\nkey Esc\n", false, 3},
      // One step is one frame of displayEvery steps...
      {"one step", keyEsc, "", false, 1},
      // ... unless another key is typed meanwhile: then it goes on until Esc.
      {"one step with a key", keyEsc, "key a\nidle 2\nkey Esc\n", false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.script);
    if (c.pressFirst) {
      ASSERT_TRUE(KeyPressed());
    }
    // The same steps on a copy of the model, the clock before each step.
    const StringModel start = model;
    for (int i = 0; i < c.frames * model.displayEvery; ++i) {
      model.time += model.dt;
      Step();
    }
    const StringModel expected = model;
    model = start;
    const int64_t stepsBefore = IntegrationSteps();
    RunAnimation(c.startKey);
    EXPECT_EQ(IntegrationSteps() - stepsBefore, int64_t(c.frames) * model.displayEvery);
    EXPECT_EQ(model.time, expected.time);
    EXPECT_EQ(model.sampleCount, 1 + c.frames);
    for (int i = 0; i <= model.N + 1; ++i) {
      EXPECT_EQ(model.y[i], expected.y[i]) << i;
      EXPECT_EQ(model.vy[i], expected.vy[i]) << i;
    }
    ExpectSinglePageState();
  }
}

TEST_F(RunAnimationTest, DisplayEveryZeroRedrawsTheUnchangedModelAndLeavesTheClock) {
  for (int displayEvery : {0, -3}) {
    SCOPED_TRACE(displayEvery);
    Start("idle 2\nkey Esc\n");
    model.displayEvery = static_cast<int16_t>(displayEvery);
    const StringModel start = model;
    RunAnimation(keySpace);
    EXPECT_EQ(model.time, 0);
    EXPECT_EQ(model.sampleCount, 4);  // a sample each frame all the same
    for (int i = 0; i <= model.N + 1; ++i) EXPECT_EQ(model.y[i], start.y[i]) << i;
  }
}

TEST_F(RunAnimationTest, OneStepDrawsOnceOnTheVisiblePageAndLeavesPagesAndMessageAlone) {
  Start("");
  messageLine.text = "before";
  RunAnimation(keyEsc);
  EXPECT_NEAR(model.time, 10 * 0.05, 1e-12);
  ExpectSinglePageState();
  EXPECT_EQ(messageLine.text, "before");
  // Page 1 is never touched.
  EXPECT_EQ(PageWithoutRowEnds(1, 0, 0, 639, 349), Blank(0, 0, 639, 349));
  // The cartoon's frame is on the viewport's edge, from the erase, not one pixel outside.
  const PixelRect& r = viewports[5];
  EXPECT_EQ(PixelRows(r.left, r.top + 50, r.left, r.top + 50), "7");
  EXPECT_EQ(PixelRows(r.left - 1, r.top + 50, r.left - 1, r.top + 50), "0");
  // One picture of the string: a disc per moving mass and the right end, two of them yellow.
  int discCentres = 0, yellow = 0;
  for (int i = 1; i <= model.N + 1; ++i) {
    SelectViewport(5);
    SelectScale(5);
    int px, py;
    WorldToScreen(model.x[i], model.y[i], px, py);
    int colour = PagePixel(0, r.left + px, r.top + py);
    discCentres += colour == 12 || colour == 14;
    yellow += colour == 14;
  }
  EXPECT_EQ(discCentres, model.N + 1);
  EXPECT_EQ(yellow, 2);
}

TEST_F(RunAnimationTest, AfterEscPageZeroShowsTheFinalStateAndTheMessageLineIsEmpty) {
  // Two frames: the second is drawn on page 1, so page 0 is drawn anew at the end.
  Start("idle 1\nkey Esc\n");
  RunAnimation(keySpace);
  ExpectSinglePageState();
  EXPECT_EQ(messageLine.text, "");
  // Page 1 holds the last frame under the message; page 0 the same state without it.
  const int band = settings.rowHeight / 2 + 10;
  EXPECT_EQ(PageRows(0, 0, band + 1, 639, 349), PageRows(1, 0, band + 1, 639, 349));
  EXPECT_EQ(PageWithoutRowEnds(0, 0, 0, 639, band), Blank(0, 0, 639, band));
  EXPECT_NE(PageWithoutRowEnds(1, 0, 0, 639, band), Blank(0, 0, 639, band));
  // The frame of the animation stands one pixel outside the cartoon viewport.
  const PixelRect& r = viewports[5];
  EXPECT_EQ(PixelRows(r.left - 1, r.top + 50, r.left, r.top + 50), "70");
}

TEST_F(RunAnimationTest, AFollowingOneStepDrawsOnTheVisiblePage) {
  Start("key Esc\nidle 1\n");  // the idle round for the one step's key test
  RunAnimation(keySpace);
  const std::string page1 = PageRows(1, 0, 0, 639, 349);
  RunAnimation(keyEsc);
  ExpectSinglePageState();
  EXPECT_EQ(PageRows(1, 0, 0, 639, 349), page1);
  EXPECT_NEAR(model.time, 2 * 10 * 0.05, 1e-12);
}

TEST_F(RunAnimationTest, PreparePagesCopiesTheScreenAndFramesTheBlankViewportOnBoth) {
  // A small memory forces many strips; the copy must still cover every column.
  for (long memory : {64L * 1024 * 1024, 30000L, 705L}) {
    SCOPED_TRACE(memory);
    Start("memory " + std::to_string(memory) + "\nidle 1\n");
    KeyPressed();  // takes the memory directive
    ASSERT_EQ(LargestFreeBlock(), memory);
    SetUpRunScreen();
    PutMessage("Press <ESC> to stop animation");
    DrawCartoon();
    SetColor(7);
    PreparePages(5);
    EXPECT_EQ(VisualPage(), 1);
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_TRUE(drawOnPageZero);
    EXPECT_NE(stripBuffer, nullptr);
    EXPECT_EQ(LargestFreeBlock(), 0);  // the one block is held
    EXPECT_EQ(PageRows(0, 0, 0, 639, 349), PageRows(1, 0, 0, 639, 349));
    const PixelRect& r = viewports[5];
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE(page);
      EXPECT_EQ(PageWithoutRowEnds(page, r.left, r.top, r.right, r.bottom),
                Blank(r.left, r.top, r.right, r.bottom));
      std::string frameTop =
          PageWithoutRowEnds(page, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
      EXPECT_EQ(frameTop, std::string(r.right - r.left + 3, '7'));
      std::string frameLeft = PageWithoutRowEnds(page, r.left - 1, r.top, r.left - 1, r.bottom);
      EXPECT_EQ(frameLeft, std::string(r.bottom - r.top + 1, '7'));
      // The message came along with the copy.
      EXPECT_NE(PageWithoutRowEnds(page, 0, 0, 639, 20), Blank(0, 0, 639, 20));
    }
    ResetPages();
    ExpectSinglePageState();
  }
}

TEST(StripWidth, TheFirstDivisionFromHalvesOnWhoseImageFitsWithRoomToSpare) {
  StartReplayGraphics();
  // A strip of w columns asks for the image of w + 1 columns by 350 rows and 4 bytes.
  const unsigned half = 4 + 321 * 350;
  const unsigned third = 4 + 214 * 350;
  struct {
    long available;
    int width;
    unsigned size;
  } cases[] = {
      {64L * 1024 * 1024, 320, half},
      {half + 1, 320, half},
      {half, 213, third},  // strictly less than what is free
      {third, 160, 4 + 161 * 350},
      {705, 1, 704},
      {704, 0, 0},
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.available);
    StripChoice strip = ChooseStrip(c.available);
    EXPECT_EQ(strip.width, c.width);
    EXPECT_EQ(strip.size, c.size);
  }
}

TEST(RunAnimationMemory, WithoutMemoryForTheCopyTheProgramEndsOnTheTextScreenWithZero) {
  const std::filesystem::path dir = std::filesystem::path(TEST_OUTPUT_DIR) / "session_no_memory";
  std::filesystem::remove_all(dir);
  // g: Graphs over the start-up screen, Enter on the options screen, then the run.
  const ReplayRun run = RunReplay(dir, "memory 704\nkey g\nkey Enter\nidle 5\nkey Esc\n");
  ASSERT_NE(run.exitCode, -1);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Not enough memory for animation\n");
  // It ended by itself, not at the script's end.
  EXPECT_EQ(run.errors.find("script ended"), std::string::npos);
}

// Whole screens after a few frames, checked by eye: the final state on page 0 after Esc.
TEST_F(RunAnimationTest, ScreensOfTheRunDisplay) {
  struct {
    const char* name;
    int graphType;
    int type1, type2;
    const char* script;
  } cases[] = {
      // y of masses 2 and 10 over 30 frames of 0.2 s, on a time axis of 0 to 40 s.
      {"run_display_time_graphs", 2, 2, 2, "idle 29\nkey Esc\n"},
      // vy and the displacement in x, on their own scales.
      {"run_display_vy_and_x", 2, 4, 1, "idle 49\nkey Esc\n"},
      {"run_display_energy", 1, 2, 2, "idle 7\nkey Esc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.script, c.graphType);
    model.dt = 0.02;
    model.type1 = static_cast<int16_t>(c.type1);
    model.type2 = static_cast<int16_t>(c.type2);
    StartingShape();
    RunAnimation(keySpace);
    ExpectScreenMatchesReference(c.name);
  }
}

// The new panels and a run's extras, checked by eye, each over a run of its own: the phase
// plots of y and vy going round once; the energy of each mode of a start that is no mode, and
// of a standing wave on springs with a rest length, whose other modes the springs feed; the
// total energy and its drift under Euler on their fitted axes; and the status line with the
// exact string, which Euler at a coarse step runs ahead of in the third harmonic.
TEST_F(RunAnimationTest, ScreensOfTheNewPanelsAndExtras) {
  struct {
    const char* name;
    int graphType;
    int type1, type2;
    int16_t method;
    double dt, harmonic, L0;
    const char* script;
  } cases[] = {
      {"run_display_phase_plots", 3, 2, 4, 1, 0.02, 1, 0, "idle 89\nkey Esc\n"},
      {"run_display_normal_modes", 4, 2, 2, 1, 0.02, 2.5, 0, "idle 9\nkey Esc\n"},
      {"run_display_modes_rest_length", 4, 2, 2, 4, 0.02, 3, 0.5, "idle 49\nkey Esc\n"},
      {"run_display_energy_and_drift", 2, 5, 6, 1, 0.05, 1, 0, "idle 99\nkey Esc\n"},
      {"run_display_status_and_exact", 2, 2, 2, 1, 0.3, 3, 0, "key s\nkey e\nidle 40\nkey Esc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.script, c.graphType);
    runExtras = {};
    model.dt = c.dt;
    model.method = c.method;
    model.harmonic = c.harmonic;
    model.L0 = c.L0;
    model.type1 = static_cast<int16_t>(c.type1);
    model.type2 = static_cast<int16_t>(c.type2);
    StartingShape();
    DefineRunLayout();
    RunAnimation(keySpace);
    ExpectScreenMatchesReference(c.name);
  }
  runExtras = {};
}

// S and E during a run show and hide the status line and the exact string, on both pages, and
// never end the run; a scan code that reads as S or E (Del gives 0 and 83) is not taken.
TEST_F(RunAnimationTest, TheRunsKeysShowAndHideTheStatusLineAndTheExactString) {
  struct {
    const char* name;
    const char* script;
    double L0;
    bool status, exact;
  } cases[] = {
      {"status line", "key s\nidle 3\nkey Esc\n", 0, true, false},
      {"status line on and off", "key s\nidle 3\nkey S\nidle 3\nkey Esc\n", 0, false, false},
      {"exact string", "key e\nidle 3\nkey Esc\n", 0, false, true},
      {"exact string on and off", "key E\nidle 2\nkey e\nidle 3\nkey Esc\n", 0, false, false},
      {"Del", "key Del\nidle 3\nkey Esc\n", 0, false, false},
      {"no exact string with a rest length", "key e\nidle 3\nkey Esc\n", 0.5, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.script);
    runExtras = {};
    model.dt = 0.3;
    model.harmonic = 3;  // Euler at this step runs visibly ahead of the exact string
    model.L0 = c.L0;
    StartingShape();
    DefineRunLayout();
    RunAnimation(keySpace);
    EXPECT_EQ(runExtras.statusLine, c.status);
    EXPECT_EQ(runExtras.exactString, c.exact);
    EXPECT_GE(model.sampleCount, 5);  // no key of theirs ended the run
    for (int page : {0, 1}) {
      SCOPED_TRACE(page);
      const std::string statusRow = PageRows(page, 0, statusLineTop, 639, 349);
      if (c.status)
        EXPECT_NE(statusRow.find('7'), std::string::npos);
      else
        EXPECT_EQ(statusRow.find_first_not_of("0\n"), std::string::npos);
    }
    // The exact string's springs and masses, darker than the computed ones, in the cartoon as
    // the run left it on page 0.
    const PixelRect& r = viewports[cartoonViewport];
    const std::string cartoon = PageRows(0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    EXPECT_EQ(cartoon.find('4') != std::string::npos, c.exact);
    EXPECT_EQ(cartoon.find('8') != std::string::npos, c.exact);
  }
  runExtras = {};
}

// With a rest length E says on the message line of both pages why there is no exact string,
// and the run goes on.
TEST_F(RunAnimationTest, EWithARestLengthSaysWhyOnBothPages) {
  Start("key e\nidle 2\ndump said.json\nidle 2\nkey Esc\n");
  runExtras = {};
  model.L0 = 0.5;
  StartingShape();
  DefineRunLayout();
  RunAnimation(keySpace);
  const std::string said = ReadTextFile(std::string(TEST_OUTPUT_DIR) + "/said.json");
  EXPECT_NE(said.find("\"message\": \"No exact string for L0 > 0: its springs are not linear. "
                      "Press <ESC> to stop\""),
            std::string::npos)
      << said;
  EXPECT_GT(model.sampleCount, 5);
  // The run's end clears the message on page 0 only; page 1 still shows it as it was said.
  const std::string onPageOne = PageRows(1, 0, 0, 639, settings.rowHeight / 2 + 10);
  PutMessage("No exact string for L0 > 0: its springs are not linear. Press <ESC> to stop");
  EXPECT_EQ(PageRows(0, 0, 0, 639, settings.rowHeight / 2 + 10), onPageOne);
  runExtras = {};
}

namespace {

// Both pages outside the run display's animated viewports (their frames included), and below
// the message line on page 0, where the run's end writes: what no frame may change.
std::string OutsideAnimatedAreas(int graphType) {
  std::string pixels;
  const std::vector<int> areas = graphType == 1 ? std::vector<int>{5, 6} : std::vector<int>{5, 1, 2};
  for (int page = 0; page < 2; ++page)
    for (int y = 0; y < screenHeight; ++y) {
      if (page + y > 0) pixels += '\n';
      for (int x = 0; x < screenWidth; ++x) {
        bool animated = page == 0 && y <= settings.rowHeight / 2 + 10;
        for (int v : areas) {
          const PixelRect& r = viewports[v];
          animated = animated || (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom);
        }
        pixels += animated ? '.' : "0123456789abcdef"[PagePixel(page, x, y) & 15];
      }
    }
  return pixels;
}

}  // namespace

TEST_F(RunAnimationTest, NoFrameLeavesATrailOutsideTheAnimatedAreasOnEitherPage) {
  // A lively string, and one that blows up: after them both pages, outside the animated
  // viewports, hold what they held after the first frame.
  struct {
    const char* name;
    int method;
    double dt;
    bool overflows;
  } runs[] = {{"lively", 1, 0.02, false},
              {"blow-up", 1, 0.5, true},
              {"half step blow-up", 2, 0.3, true}};
  for (const auto& run : runs) {
    for (int graphType : {1, 2}) {
      SCOPED_TRACE(std::string(run.name) + ", graph type " + std::to_string(graphType));
      std::string outside[2];
      const char* scripts[2] = {"key Esc\n", "idle 1500\nkey Esc\n"};
      for (int i = 0; i < 2; ++i) {
        Start(scripts[i], graphType);
        model.method = static_cast<int16_t>(run.method);
        model.dt = run.dt;
        model.L0 = 0.5;
        model.amplitude = 20;
        StartingShape();
        DefineRunLayout();
        RunAnimation(keySpace);
        outside[i] = OutsideAnimatedAreas(graphType);
        UnloadReplayScript();
      }
      EXPECT_TRUE(SameScreen(outside[1], outside[0]));
      EXPECT_EQ(model.overflowed, run.overflows);
      EXPECT_EQ(messageLine.text, run.overflows ? overflowMessage : "");
    }
  }
}

TEST_F(RunAnimationTest, ABlowUpStopsAtTheLastFiniteStateSaysSoAndGoesNoFurther) {
  // Half Step at dt 0.3 overflows within a few hundred frames; the idles outlast the run, the
  // rest of them pass in the wait for a key that follows the message.
  Start("idle 3000\ndump overflow.json\nkey x\n");
  model.method = 2;
  model.dt = 0.3;
  StartingShape();
  RunAnimation(keySpace);
  EXPECT_TRUE(model.overflowed);
  EXPECT_TRUE(StateIsFinite());
  EXPECT_EQ(messageLine.text, overflowMessage);
  const std::string dump = ReadTextFile(std::string(TEST_OUTPUT_DIR) + "/overflow.json");
  EXPECT_NE(dump.find("\"overflowed\": true"), std::string::npos) << dump;
  EXPECT_NE(dump.find(std::string("\"message\": \"") + overflowMessage), std::string::npos);
  ExpectSinglePageState();
  // The clock stopped at a whole frame, the last one that stayed finite.
  const double frames = model.time / (model.dt * model.displayEvery);
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 1000);
  EXPECT_NEAR(frames, std::round(frames), 1e-6);
  // The last finite state on view: no mass drawn in the bottom-left corner of the cartoon.
  const PixelRect& cartoon = viewports[5];
  const std::string shown = WholeScreen();
  const std::string shownCartoon = PixelRows(cartoon.left, cartoon.top, cartoon.right, cartoon.bottom);
  // An animation's cartoon: the viewport blanked by the page switch, then the string.
  SetViewPort(cartoon.left, cartoon.top, cartoon.right, cartoon.bottom, true);
  ClearViewPort();
  DrawCartoon();
  EXPECT_TRUE(SameScreen(shownCartoon,
                         PixelRows(cartoon.left, cartoon.top, cartoon.right, cartoon.bottom)));
  EXPECT_EQ(PageRows(0, cartoon.left + 1, cartoon.bottom - 3, cartoon.left + 3, cartoon.bottom - 1),
            "000\n000\n000\n");
  UnloadReplayScript();

  // Go and One step run nothing on from there: the same display, the same message, a key.
  const StringModel stopped = model;
  for (int startKey : {keySpace, keyEsc}) {
    SCOPED_TRACE(startKey);
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText("key x\n", TEST_OUTPUT_DIR, error)) << error;
    RunAnimation(startKey);
    EXPECT_EQ(model.time, stopped.time);
    EXPECT_EQ(model.sampleCount, stopped.sampleCount);
    EXPECT_EQ(messageLine.text, overflowMessage);
    EXPECT_TRUE(SameScreen(WholeScreen(), shown));
    EXPECT_TRUE(platform.keys.empty());
    UnloadReplayScript();
  }

  // The starting shape clears it: the next run goes on as usual.
  StartingShape();
  EXPECT_FALSE(model.overflowed);
  std::string error;
  ASSERT_TRUE(LoadReplayScriptText("key Esc\n", TEST_OUTPUT_DIR, error)) << error;
  RunAnimation(keySpace);
  EXPECT_EQ(messageLine.text, "");
  EXPECT_GT(model.time, 0);
}

TEST_F(RunAnimationTest, AOneStepThatOverflowsKeepsTheStateItStartedFrom) {
  Start("key x\n");
  // Near the largest real: one step of the spring force takes it beyond.
  model.y[5] = 1e308;
  model.vy[5] = 1e308;
  const StringModel before = model;
  RunAnimation(keyEsc);
  EXPECT_TRUE(model.overflowed);
  EXPECT_EQ(model.time, before.time);
  EXPECT_EQ(model.y[5], before.y[5]);
  EXPECT_EQ(model.sampleCount, before.sampleCount);
  EXPECT_EQ(messageLine.text, overflowMessage);
  EXPECT_TRUE(platform.keys.empty());
  ExpectSinglePageState();
}

TEST_F(RunAnimationTest, AHugeClockStaysInsideTheCartoon) {
  struct {
    double time;
    const char* title;
  } cases[] = {
      {12.35, "Time: 12.350"},
      {0, "Time: 0.000"},
      {1e300, "Time: 1.000E+300"},
      {-2.5e70, "Time: -2.500E+70"},
  };
  for (const auto& c : cases) {
    Start("");
    EXPECT_EQ(TimeTitle(c.time), c.title);
    // Drawn, nothing of it lies outside the viewport.
    model.time = c.time;
    const std::string before = WholeScreen();
    DrawCartoon();
    const std::string after = WholeScreen();
    const PixelRect& r = viewports[5];
    for (size_t i = 0; i < after.size(); ++i) {
      int x = static_cast<int>(i % (screenWidth + 1));
      int y = static_cast<int>(i / (screenWidth + 1));
      if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) continue;
      ASSERT_EQ(after[i], before[i]) << c.time << " at (" << x << ", " << y << ")";
    }
  }
}
