// F12 saves the traced histories beside the picture exactly when the visible page shows the
// run display with its time graphs: one session through every screen of the program, asking
// at each what the window would save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/history_csv.h"
#include "app/main_loop.h"
#include "platform/platform.h"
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
