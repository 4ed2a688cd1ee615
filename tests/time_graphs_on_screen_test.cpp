// The time graphs as a session shows them. F12 saves the traced histories beside the picture
// exactly when the visible page shows the run display with its time graphs; a run's frames
// add to the graphs their page shows, with the pages of graphs drawn whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/history_csv.h"
#include "app/main_loop.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/run_start.h"
#include "app/run_status.h"
#include "app/time_graphs.h"
#include "fresh_start.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/replay/replay.h"
#include "screen_script.h"
#include "test_support.h"

namespace {

// What a dump says in this session: whether F12 would write the CSV now, and which page is on
// show.
std::string CsvOnF12() {
  return std::string(HistoriesCsv().empty() ? "no csv" : "csv") + " on page " +
         std::to_string(VisualPage());
}

}  // namespace

TEST(TimeGraphsOnScreen, TheCsvIsSavedExactlyWhileTheVisiblePageShowsThem) {
  struct Step {
    const char* keys;  // what leads to the screen
    const char* screen;
    bool csv;
    int page = 0;
  };
  const Step steps[] = {
      {"", "the start-up screen", false},
      {"key g\n", "the options screen at the start", false},
      {"key Enter\nidle 2\n", "a run of the time graphs", true},
      {"idle 1\n", "the next picture of the run, on the other page", true, 1},
      {"key Esc\n", "the run menu over the stopped run", true},
      {"key v\n", "the Values tool's message over the graphs", true},
      {"click 5 345\nkey h\n", "the run's help screen on the other page", false, 1},
      {"key Enter\n", "the run display back after the help", true},
      {"key o\n", "one step", true},
      // A key during the step's one look at the keyboard would run on.
      {"idle 1\nkey m\n", "the main menu over the run display", true},
      {"key h\n", "the main menu's help screen", false},
      {"key Enter\n", "the main menu after the help", false},
      {"key g\n", "a run again", true},
      {"key Esc\nkey s\n", "the data screen from the run menu", false},
      {"key Esc\nidle 2\nkey Esc\n", "the run menu after the data screen", true},
      {"key m\nkey o\n", "the options screen over the run display", false},
      // The graph type 1 in its field: the energy display.
      {"key Tab\ntext 1\nkey Enter\n", "the main menu after the options screen", false},
      {"key g\nidle 2\n", "a run of the energy display", false},
      {"key Esc\n", "the run menu over the energy display", false},
  };
  StartReplayToolkit();
  const std::filesystem::path dir = FreshTestOutputDir();
  std::string script;
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i].keys) + "dump " + std::to_string(i) + ".txt\n";
  script += "key m\nkey q\n";
  std::string error;
  ASSERT_TRUE(LoadReplayScriptText(script, dir.string(), error)) << error;
  SetReplayStateSource(CsvOnF12);
  StartUp();
  MainLoop();
  UnloadReplayScript();
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(ReadTextFile((dir / (std::to_string(i) + ".txt")).string()),
              std::string(steps[i].csv ? "csv" : "no csv") + " on page " +
                  std::to_string(steps[i].page) + "\n")
        << steps[i].screen;
}

namespace {

// Both pages, as a hash of their pixels, and which is on show.
std::string BothPages() {
  uint64_t hash = 14695981039346656037u;
  for (int page = 0; page < 2; ++page)
    for (int y = 0; y < GetMaxY() + 1; ++y) {
      const uint8_t* row = PageRow(page, y);
      for (int x = 0; x <= GetMaxX(); ++x) hash = (hash ^ row[x]) * 1099511628211u;
    }
  return std::to_string(hash) + " showing page " + std::to_string(VisualPage());
}

// The pages at every dump of one session.
std::vector<std::string> PagesThrough(const std::string& script, bool add) {
  addToTimeGraphs = add;
  StartReplayToolkit();
  const std::filesystem::path dir = FreshTestOutputDir() / (add ? "added" : "whole");
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(LoadReplayScriptText(script, dir.string(), error)) << error;
  SetReplayStateSource(BothPages);
  StartUp();
  MainLoop();
  UnloadReplayScript();
  addToTimeGraphs = true;
  std::vector<std::string> dumps;
  for (int i = 0;; ++i) {
    const std::filesystem::path dump = dir / (std::to_string(i) + ".txt");
    if (!std::filesystem::exists(dump)) break;
    dumps.push_back(ReadTextFile(dump.string()));
  }
  return dumps;
}

}  // namespace

// A run's frames add only the new samples' line to the time graphs their page shows; the
// pages must be those of graphs drawn whole at every frame, through a sweep's end, the run's
// extras, the screens put over a run and the energy's graph, which is fitted anew each frame.
TEST(TimeGraphsOnScreen, AddedLinesGiveThePagesOfWholeGraphs) {
  const char* const steps[] = {
      "key g\nkey Enter\nidle 3\n",  // a run of the time graphs
      "idle 1\n",
      "idle 230\n",  // past the end of the first sweep
      "idle 1\n",
      "key e\nidle 3\n",  // the exact string
      "key s\nidle 3\n",  // the status line, over the panels
      "key s\nidle 3\n",
      "key e\nidle 3\n",  // and off again, as every session starts
      "key Esc\n",  // the run menu
      "key v\n",    // the Values tool's message over the graphs
      "click 5 345\nkey h\n",
      "key Enter\n",
      "key o\nidle 1\n",  // one step
      "key g\nidle 5\n",  // a run again
      // The left graph to the drift, fitted anew each frame: the options screen's third field.
      "key Esc\nkey m\nkey o\nkey Tab\nkey Tab\nkey Tab\ntext 6\nkey Enter\n"
      "key g\nidle 5\n",
      "idle 1\n",
      "idle 220\n",  // a new sweep, whose drift grows past the bounds fitted to its start
  };
  std::string script;
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i]) + "dump " + std::to_string(i) + ".txt\n";
  script += "key Esc\nkey m\nkey q\n";
  const std::vector<std::string> added = PagesThrough(script, true);
  const std::vector<std::string> whole = PagesThrough(script, false);
  ASSERT_EQ(added.size(), std::size(steps));
  ASSERT_EQ(whole.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(added[i], whole[i]) << steps[i];
  // The session went where its steps say: every step changed the pages.
  for (size_t i = 1; i < std::size(steps); ++i) EXPECT_NE(whole[i], whole[i - 1]) << steps[i];
}

// A pixel put inside the left graph, beside its frame where no trace runs, survives the next
// frame on its page exactly when that frame adds to the graphs: when nothing is known to have
// drawn there since, and adding is on.
TEST(TimeGraphsOnScreen, AFrameAddsToTheGraphsOnlyWhereNothingWasDrawnOverThem) {
  struct Case {
    const char* what;
    bool add;
    bool forgetTheMark;  // watch afresh, as if the mark had not been drawn
    bool survives;
    bool statusLine = false;  // drawn after the graphs at every frame, below them
  };
  const Case cases[] = {
      {"a mark drawn over the graphs", true, false, false},
      {"a mark the watch does not know of", true, true, true},
      {"the same with the status line on", true, true, true, true},
      {"the same with adding off", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addToTimeGraphs = c.add;
    StartReplayToolkit();
    StartUpValues();
    runExtras = {};
    runExtras.statusLine = c.statusLine;
    StartRunDisplay();
    for (int frame = 0; frame < 4; ++frame) RunFrame(true);
    const int page = ActivePage();
    const PixelRect& graph = viewports[leftGraphViewport];
    const int x = graph.right - 2, y = graph.bottom - 2;
    FullScreen();
    SetFillStyle(solidFill, 14);
    Bar(x, y, x, y);
    if (c.forgetTheMark) {
      const PixelRect& right = viewports[rightGraphViewport];
      WatchArea(page, graph.left, graph.top, right.right, right.bottom);
      // As after the graphs of the frame before on this page.
      if (c.statusLine) DrawStatusLine();
    }
    RunFrame(true);
    EXPECT_EQ(PagePixel(page, x, y) == 14, c.survives);
    EXPECT_NE(ActivePage(), page) << "the frame went to the page marked";
    ResetPages();
  }
  runExtras = {};
  addToTimeGraphs = true;
}
