// Whole sessions through the replay: the main loop's states and transitions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "replay_run.h"
#include "screen_script.h"
#include "test_support.h"

namespace {

struct Session {
  int exitCode;
  std::string errors;  // standard error
  std::string dump;    // state.json, when the script wrote it
};

Session RunSession(const std::string& name, const std::string& script) {
  const std::filesystem::path dir = std::filesystem::path(TEST_OUTPUT_DIR) / ("session_" + name);
  std::filesystem::remove_all(dir);
  const ReplayRun run = RunReplay(dir, script);
  return {run.exitCode, run.errors, ReadTextFile((dir / "state.json").string())};
}

double Real(const std::string& dump, const std::string& name) {
  return std::stod(JsonField(dump, name));
}

}  // namespace

TEST(MainLoop, QuitOnTheStartUpScreenStillShowsTheOptionsScreenOnce) {
  // q chooses Quit; the options screen follows and takes Enter; then the program ends by
  // itself, before the script runs out.
  Session s = RunSession("quit", "key q\ndump state.json\nkey Enter\n");
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(s.errors.find("script ended"), std::string::npos) << s.errors;
  EXPECT_EQ(JsonField(s.dump, "message"), "\"Press <ENTER> to accept data\"");
  EXPECT_EQ(JsonField(s.dump, "mainChoice"), "5");
}

TEST(MainLoop, QuitOnTheMainMenuClosesTheProgramWithZero) {
  // After a run and "Main Menu", q ends the program before the script runs out.
  Session s = RunSession("quit_main", "key g\nkey Enter\nkey Esc\nkey m\ndump state.json\nkey q\n");
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(s.errors.find("script ended"), std::string::npos) << s.errors;
  EXPECT_EQ(JsonField(s.dump, "mainChoice"), "2");
}

TEST(MainLoop, StatesAndTransitions) {
  // After the start-up menu (g: Graphs) and the options screen (Enter), a continuous run
  // polls the keyboard once a frame: idle 3 lets three frames pass, Esc ends the fourth.
  const std::string intoRun = "key g\nkey Enter\nidle 3\nkey Esc\n";
  const double frame = 10 * 0.05;  // displayEvery steps of dt
  struct {
    const char* name;
    std::string script;
    const char* message;
    int mainChoice;
    int runChoice;
    double time;
    int sampleCount;
  } cases[] = {
      // The run menu follows a run; the model went four frames on.
      {"run_menu", intoRun + "dump state.json\n", "\"\"", 2, 1, 4 * frame, 5},
      // "Main Menu" shows the main menu with "Graphs" highlighted.
      {"main_menu", intoRun + "key m\ndump state.json\n", "\"\"", 2, 6, 4 * frame, 5},
      // "Graphs" again continues the motion and the clock: one more frame with Esc waiting.
      {"graphs_again", intoRun + "key m\nkey Enter\nkey Esc\ndump state.json\n", "\"\"", 2, 6,
       5 * frame, 6},
      // "One step" is one frame of displayEvery steps.
      {"one_step", intoRun + "key o\ndump state.json\n", "\"\"", 2, 2, 5 * frame, 6},
      // "Set data" on the run menu leads straight to the data screen.
      {"set_data", intoRun + "key s\ndump state.json\n", "\"Press <ENTER> to accept data\"", 1, 4,
       4 * frame, 5},
      // ... and from there, also when it is left with Esc, straight into a new run.
      {"set_data_run", intoRun + "key s\nkey Esc\nkey Esc\ndump state.json\n", "\"\"", 2, 4,
       5 * frame, 6},
      // "Options" puts the string back into its starting shape.
      {"options", intoRun + "key m\nkey o\nkey Esc\ndump state.json\n", "\"\"", 3, 6, 0, 1},
      // "Help" shows the help screen until any key, then the main menu again.
      {"help", intoRun + "key m\nkey h\ndump state.json\n",
       "\"Press <Enter> to return to the menu.\"", 4, 6, 4 * frame, 5},
      // "Values" measures until a click outside every graph, then the run menu again.
      {"values", intoRun + "key v\nclick 0 0\ndump state.json\n", "\"\"", 2, 3, 4 * frame, 5},
      // The run menu's "Help" shows its help screen until any key; the run menu follows.
      {"run_help", intoRun + "key h\ndump state.json\n",
       "\"Press <Enter> to return to the menu.\"", 2, 5, 4 * frame, 5},
      // PgDn turns its page; another key leaves it.
      {"run_help_left", intoRun + "key h\nkey PgDn\nkey Enter\ndump state.json\n", "\"\"", 2, 5,
       4 * frame, 5},
      // "Set data" on the main menu: the data screen, then a run at once; the dump comes at
      // the second frame's key test. Accepting the data screen takes its time step, 0.02.
      {"main_set_data", "key s\nkey Enter\nkey Enter\nidle 1\ndump state.json\nkey Esc\n",
       "\"Press <ESC> to stop animation\"", 2, 1, 2 * 10 * 0.02, 3},
  };
  for (const auto& c : cases) {
    Session s = RunSession(c.name, c.script);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.exitCode, 0);
    ASSERT_NE(s.dump, "");
    EXPECT_EQ(JsonField(s.dump, "message"), c.message);
    EXPECT_EQ(JsonField(s.dump, "mainChoice"), std::to_string(c.mainChoice));
    EXPECT_EQ(JsonField(s.dump, "runChoice"), std::to_string(c.runChoice));
    EXPECT_NEAR(Real(s.dump, "time"), c.time, 1e-9);
    EXPECT_EQ(JsonField(s.dump, "sampleCount"), std::to_string(c.sampleCount));
  }
}

TEST(MainLoop, StartUpDerivesTheSpacingSoAFirstRunShowsTheStandingWave) {
  Session s = RunSession("start", "key g\nkey Enter\ndump state.json\nkey Esc\n");
  EXPECT_EQ(JsonField(s.dump, "N"), "20");
  EXPECT_EQ(Real(s.dump, "l"), 20.0 / 21);
  EXPECT_EQ(Real(s.dump, "barSpan"), 10.0 / 21);
  EXPECT_EQ(Real(s.dump, "harmonic"), 1);
  EXPECT_EQ(Real(s.dump, "dt"), 0.05);
}

TEST(MainLoop, TheMainMenuIsChosenByLetterByArrowsAndEnterAndByAClick) {
  // Each way chooses Help on the start-up menu, where "Set data" is highlighted; after the
  // options screen (Enter) the help screen shows its message. Then, on the main menu, where
  // Help is highlighted, the same way chooses "Graphs" and a run starts.
  struct {
    const char* name;
    const char* help;    // from item 1
    const char* graphs;  // from item 4
  } cases[] = {
      {"letter", "key h\n", "key g\n"},
      {"arrows", "key Right 3\nkey Enter\n", "key Up 2\nkey Enter\n"},
      // Round past "Extras", the sixth item.
      {"arrows_round", "key Left 3\nkey Enter\n", "key Down 4\nkey Enter\n"},
      {"click", "click 310 12\n", "click 130 12\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session first = RunSession(std::string("start_") + c.name,
                               std::string(c.help) + "key Enter\ndump state.json\nkey Esc\n");
    EXPECT_EQ(JsonField(first.dump, "message"), "\"Press <Enter> to return to the menu.\"");
    EXPECT_EQ(JsonField(first.dump, "mainChoice"), "4");
    Session later = RunSession(std::string("main_") + c.name,
                               std::string(c.help) + "key Enter\nkey Esc\n" + c.graphs +
                                   "dump state.json\nkey Esc\n");
    EXPECT_EQ(JsonField(later.dump, "message"), "\"Press <ESC> to stop animation\"");
    EXPECT_EQ(JsonField(later.dump, "mainChoice"), "2");
  }
}

TEST(MainLoop, AKeyThatEndsAWaitIsTakenWholeAndNothingOfItReachesTheMenu) {
  // Each wait for any key is ended by an extended key, whose scan code read as a letter would
  // choose an item (PgDn as Q, Up as H, Home as G, End as O, Del as S, Right as M). The dump
  // is written at the menu's next poll: the choice has not moved and the program still runs,
  // until the script ends.
  const char* keys[] = {"PgDn", "Up", "Home", "End", "Del", "Right", "Left", "Down", "PgUp",
                        "Ins",  "F1", "F10"};
  struct {
    const char* name;
    const char* before;  // up to the wait
    const char* field;   // the menu's choice in the dump
    int choice;
  } waits[] = {
      // The menu help screen, then the main menu with Help highlighted.
      {"help", "key h\nkey Enter\n", "mainChoice", 4},
      // The banner over the start-up menu.
      {"banner", "key F1\n", "mainChoice", 1},
      // The banner over the run menu.
      {"run_banner", "key g\nkey Enter\nkey Esc\nkey F1\n", "runChoice", 1},
      // The run menu's help screen.
      {"run_help", "key g\nkey Enter\nkey Esc\nkey h\n", "runChoice", 5},
  };
  for (const auto& w : waits) {
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(w.name) + ", " + key);
      // On the run menu's help PgDn and PgUp turn its pages and leave it waiting.
      const bool turnsAPage = std::string(w.name) == "run_help" &&
                              (std::string(key) == "PgDn" || std::string(key) == "PgUp");
      Session s = RunSession(std::string("whole_key_") + w.name + "_" + key,
                             std::string(w.before) + "key " + key + "\ndump state.json\n");
      EXPECT_EQ(s.exitCode, 0);
      EXPECT_NE(s.errors.find("script ended"), std::string::npos) << s.errors;
      ASSERT_NE(s.dump, "");
      EXPECT_EQ(JsonField(s.dump, w.field), std::to_string(w.choice));
      EXPECT_EQ(JsonField(s.dump, "message"),
                turnsAPage ? "\"Press <Enter> to return to the menu.\"" : "\"\"");
    }
  }
}

TEST(MainLoop, ABlowUpIsSaidAndGoRunsNothingOnUntilTheDataAreSetAgain) {
  // Half Step (options) at dt 0.3 (data screen) overflows within a few hundred frames.
  const std::string blowUp = "key s\ntext 2\nkey Enter\nkey Tab\ntext 0.3  \nkey Enter\n";
  const std::string dir = std::string(TEST_OUTPUT_DIR) + "/session_blow_up/";
  Session s = RunSession("blow_up", blowUp +
                                        "idle 3000\ndump stopped.json\nkey x\n"
                                        "key g\ndump go.json\nkey x\n"
                                        "key s\nkey Enter\ndump again.json\nkey Esc\n");
  EXPECT_EQ(s.exitCode, 0);
  const std::string stopped = ReadTextFile(dir + "stopped.json");
  const std::string go = ReadTextFile(dir + "go.json");
  const std::string again = ReadTextFile(dir + "again.json");
  const std::string said =
      "\"The numbers have overflowed. Set data with a smaller time step dt.\"";
  EXPECT_EQ(JsonField(stopped, "overflowed"), "true");
  EXPECT_EQ(JsonField(stopped, "message"), said);
  EXPECT_EQ(JsonField(stopped, "method"), "2");
  EXPECT_EQ(Real(stopped, "dt"), 0.3);
  EXPECT_GT(Real(stopped, "time"), 0);
  // The last finite state: every position and velocity a number (its energy may well be too
  // large for one).
  for (const char* name : {"\"x\": [", "\"y\": [", "\"vx\": [", "\"vy\": ["}) {
    const size_t from = stopped.find(name);
    ASSERT_NE(from, std::string::npos) << name;
    EXPECT_EQ(stopped.substr(from, stopped.find(']', from) - from).find("null"), std::string::npos)
        << name;
  }
  EXPECT_EQ(JsonField(go, "overflowed"), "true");
  EXPECT_EQ(JsonField(go, "message"), said);
  EXPECT_EQ(JsonField(go, "runChoice"), "1");
  EXPECT_EQ(JsonField(go, "time"), JsonField(stopped, "time"));
  // Accepting the data puts the string into its starting shape, and the run goes on as usual.
  EXPECT_EQ(JsonField(again, "overflowed"), "false");
  EXPECT_EQ(JsonField(again, "message"), "\"Press <ESC> to stop animation\"");
  EXPECT_LT(Real(again, "time"), Real(stopped, "time"));
}
