// Values set by name: each goes through its screen's own checks, and the replay's set lines
// reach the state that typing the value into its screen reaches.
#include "app/settings_by_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/data_screen.h"
#include "app/extras_screen.h"
#include "app/main_loop.h"
#include "app/options_screen.h"
#include "app/string_model.h"
#include "platform/replay/replay.h"
#include "platform/script/replay_script.h"
#include "platform/set_ups.h"
#include "replay_run.h"
#include "screen_script.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

namespace {

struct Session {
  int exitCode;
  std::string errors;  // standard error
  std::filesystem::path dir;
  std::string Dump(const std::string& name) const { return ReadTextFile((dir / name).string()); }
};

// The replay on a script, in a folder named after the case within the test's own.
Session RunSession(const std::filesystem::path& testDir, const std::string& name,
                   const std::string& script) {
  const std::filesystem::path dir = testDir / name;
  const ReplayRun run = RunReplay(dir, script);
  return {run.exitCode, run.errors, dir};
}

// The screens built as the program builds them at start, before any visit.
class SetByNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayToolkit();
    BuildStartState();
  }
  void TearDown() override { UnloadReplayScript(); }
};

}  // namespace

// For each name, the replay's set line and the same value typed over its field, the screen
// accepted, give the same state after one frame of a run: the whole dump, which holds the
// value. The set line's options screen is left with Esc, which stores nothing.
TEST(SetUps, ASetLineGivesTheStateThatTypingTheValueGives) {
  struct {
    const char* name;
    const char* value;
    int field;
    int width;
    char screen;  // the main menu's letter of the field's screen: S data, G options, E extras
    const char* dumpName;
    const char* dumped;
  } cases[] = {
      {"N", "12", 1, 3, 'S', "N", "12"},
      {"dt", "0,05", 2, 5, 'S', "dt", "0.050000000000000003"},
      {"m", "0.3", 3, 4, 'S', "m", "0.29999999999999999"},
      {"k", "2.5", 4, 4, 'S', "k", "2.5"},
      {"L0", "0.5", 5, 5, 'S', "L0", "0.5"},
      {"amplitude", "1", 6, 5, 'S', "amplitude", "1"},
      {"harmonic", "2", 7, 2, 'S', "harmonic", "2"},
      {"method", "2", 1, 1, 'G', "method", "2"},
      {"graph", "1", 2, 1, 'G', "graphType", "1"},
      {"atom1", "5", 3, 2, 'G', "atom1", "5"},
      {"type1", "3", 4, 1, 'G', "type1", "3"},
      {"atom2", "7", 5, 3, 'G', "atom2", "7"},
      {"type2", "4", 6, 1, 'G', "type2", "4"},
      {"every", "5", 7, 4, 'G', "displayEvery", "5"},
      {"shape", "3", 1, 1, 'E', "shape", "3"},
      {"at", "7", 2, 2, 'E', "at", "7"},
      {"width", "2.5", 3, 3, 'E', "width", "2.5"},
      {"damping", "0.1", 4, 4, 'E', "damping", "0.10000000000000001"},
      {"drive", "0.2", 5, 4, 'E', "drive", "0.20000000000000001"},
      {"frequency", "0.3", 6, 4, 'E', "frequency", "0.29999999999999999"},
      {"sound", "on", 7, 1, 'E', "sound", "true"},
  };
  const std::string afterwards = "key Esc\ndump state.json\n";
  const std::filesystem::path dir = FreshTestOutputDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string value = c.value;
    // An option button is toggled by any key.
    std::string typed = value == "on" ? "key Space"
                                      : "text " + value + std::string(c.width - value.size(), ' ');
    std::string field = c.field > 1 ? "key Tab " + std::to_string(c.field - 1) + "\n" : "";
    // Graphs leads to the start's options screen; Set data and Extras to it and then their own.
    std::string typing;
    if (c.screen == 'G') typing = "key G\n" + field + typed + "\nkey Enter\n";
    if (c.screen == 'S') typing = "key S\nkey Enter\n" + field + typed + "\nkey Enter\n";
    if (c.screen == 'E') typing = "key E\nkey Esc\n" + field + typed + "\nkey Enter\nkey G\n";
    Session byTyping = RunSession(dir, std::string(c.name) + "_typed", typing + afterwards);
    Session bySetLine = RunSession(dir, std::string(c.name) + "_set",
                                  std::string("set ") + c.name + " " + c.value + "\nkey G\n" +
                                      (c.screen == 'S' ? "key Enter\n" : "key Esc\n") +
                                      afterwards);
    EXPECT_EQ(bySetLine.exitCode, 0) << bySetLine.errors;
    const std::string dump = byTyping.Dump("state.json");
    EXPECT_EQ(JsonField(dump, c.dumpName), c.dumped);
    EXPECT_EQ(JsonField(dump, "beeps"), "0");
    EXPECT_EQ(bySetLine.Dump("state.json"), dump);
  }
}

// Said over the start-up screen until a key, with a beep; the defaults stand, and the values
// that were taken stay taken.
TEST(SetUps, ARefusedSetLineIsSaidAtStartAndTheDefaultsStand) {
  Session s = RunSession(FreshTestOutputDir(), "refused",
                        "set N 0\nset m 0.3\nset every 0\ndump said.json\nkey Enter\n"
                        "key G\nkey Enter\nkey Esc\ndump state.json\n");
  EXPECT_EQ(s.exitCode, 0) << s.errors;
  const std::string said = s.Dump("said.json");
  EXPECT_EQ(JsonField(said, "message"), "\"N must be at least 1\"");
  EXPECT_EQ(JsonField(said, "beeps"), "2");
  const std::string state = s.Dump("state.json");
  EXPECT_EQ(JsonField(state, "message"), "\"\"");
  EXPECT_EQ(JsonField(state, "N"), "20");
  EXPECT_EQ(JsonField(state, "m"), "0.29999999999999999");
  EXPECT_EQ(JsonField(state, "displayEvery"), "10");
}

TEST(SetUps, AScriptWithANameNoScreenHasIsRefusedBeforeItRuns) {
  Session s = RunSession(FreshTestOutputDir(), "unknown", "set N 12\nset colour red\nkey G\n");
  EXPECT_EQ(s.exitCode, 2);
  EXPECT_NE(s.errors.find("line 2: no setting is named 'colour'"), std::string::npos) << s.errors;
}

TEST_F(SetByNameTest, AValueTheScreenWouldRefuseIsRefusedTheSameWayAndNothingIsStored) {
  struct {
    const char* name;
    const char* value;
    const char* message;
    int beeps;
  } cases[] = {
      {"N", "0", "N must be at least 1", 1},
      {"dt", "0", "The time step dt must not be 0", 1},
      {"m", "-1", "The mass m must be positive", 1},
      {"amplitude", "1e308", "The amplitude is too large for the display", 1},
      {"harmonic", "0", "The harmonic must be positive", 1},
      {"method", "5", "The method must be 1, 2, 3 or 4", 1},
      {"graph", "0", "The graph type must be 1, 2, 3 or 4", 1},
      {"type2", "7", "The second Type must be 1, 2, 3, 4, 5 or 6", 1},
      {"every", "0", "Display every must be at least 1", 1},
      {"shape", "5", "The starting shape must be 1, 2, 3 or 4", 1},
      {"at", "21", "The mass p must be from 1 to 20", 1},
      {"width", "0", "The width w must be positive", 1},
      {"damping", "-1", "The damping gamma must be 0 or more", 1},
      {"drive", "-0.5", "The drive amplitude A must be 0 or more", 1},
      {"frequency", "-2", "The drive frequency f must be 0 or more", 1},
      {"sound", "loud", "sound takes on or off", 1},
      // What a field cannot hold or does not read as a number.
      {"dt", "0.0125", "dt takes at most 5 characters", 1},
      {"k", "abc", " INPUT SCREEN ERROR: Letters in Numeric field  4 ", 1},
      {"atom1", "x", " INPUT SCREEN ERROR: Letters in Numeric field  3 ", 1},
      {"L0", "1e400", " INPUT SCREEN ERROR: Number out of range in field  5 ", 1},
      {"colour", "red", "No setting is named colour", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    SetUp();
    const StringModel before = model;
    const InputScreen dataBefore = dataScreen, optionsBefore = optionsScreen;
    const int beeps = BeepsSounded();
    std::string error;
    EXPECT_FALSE(SetByName(c.name, c.value, error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(messageLine.text, c.message);
    EXPECT_EQ(BeepsSounded() - beeps, c.beeps);
    EXPECT_EQ(model.N, before.N);
    EXPECT_EQ(model.dt, before.dt);
    EXPECT_EQ(model.m, before.m);
    EXPECT_EQ(model.k, before.k);
    EXPECT_EQ(model.L0, before.L0);
    EXPECT_EQ(model.method, before.method);
    EXPECT_EQ(model.displayEvery, before.displayEvery);
    for (int i = 1; i <= 7; ++i) {
      EXPECT_EQ(dataScreen[i].text, dataBefore[i].text) << "data field " << i;
      EXPECT_EQ(optionsScreen[i].text, optionsBefore[i].text) << "options field " << i;
    }
    TearDown();
  }
}

// The value goes over its field as typed from the field's first place, the rest blanked, so
// that the screen shows it on its next visit; blanks after it are no part of it.
TEST_F(SetByNameTest, AnAcceptedValueStandsInItsFieldAndTheStringStartsAfresh) {
  model.time = 3;
  std::string error;
  EXPECT_TRUE(SetByName("amplitude", "2", error)) << error;
  EXPECT_EQ(dataScreen[dataFieldAmplitude].text, "2    ");
  EXPECT_EQ(model.amplitude, 2);
  EXPECT_EQ(model.dt, 0.02) << "the screen accepted with its other fields as they stand";
  EXPECT_EQ(model.time, 0);
  model.time = 3;
  EXPECT_TRUE(SetByName("N", "12      ", error)) << error;
  EXPECT_EQ(dataScreen[dataFieldN].text, "12 ");
  EXPECT_EQ(model.N, 12);
  model.time = 3;
  EXPECT_TRUE(SetByName("every", "5", error)) << error;
  EXPECT_EQ(optionsScreen[optionsFieldDisplayEvery].text, "5   ");
  EXPECT_EQ(model.displayEvery, 5);
  EXPECT_EQ(model.time, 0);
  EXPECT_EQ(messageLine.text, "");
}

// Queued before the screens exist, set in order once they do; the first refusal is the one
// said, and a name no screen has is not queued by a session's taker.
TEST_F(SetByNameTest, QueuedSetUpsAreSetInOrderAndTheFirstRefusalIsKept) {
  std::string error;
  size_t refused = 0;
  EXPECT_FALSE(TakeSetUps({{"colour", "red"}}, refused, error));
  EXPECT_EQ(error, "no setting is named 'colour'");
  EXPECT_TRUE(TakeSetUps({{"N", "30"}}, refused, error));
  QueueSetUp("N", "0");
  QueueSetUp("N", "40");
  QueueSetUpNotice("Cannot play demo.replay: the server answers 404");
  const int beeps = BeepsSounded();
  EXPECT_EQ(SetQueuedSetUps(), "N must be at least 1");
  EXPECT_EQ(BeepsSounded() - beeps, 2);
  EXPECT_EQ(model.N, 40);
  EXPECT_EQ(SetQueuedSetUps(), "") << "the queue is emptied";
}

// As the page plays a script from its address: a script refused for a later set line leaves
// the program as it was, its earlier lines not set either.
TEST_F(SetByNameTest, AScriptRefusedForOneSetLineHandsNoneOver) {
  SetSetUpTaker(TakeSetUps);
  const int16_t N = model.N;
  ParsedScript script;
  std::string error;
  ASSERT_TRUE(ReadScriptText("set N 12\nset speed 3\n", script, error)) << error;
  EXPECT_FALSE(HandScriptSetUps(script, error));
  EXPECT_EQ(error, "line 2: no setting is named 'speed'");
  EXPECT_EQ(SetQueuedSetUps(), "");
  EXPECT_EQ(model.N, N);
  // The same lines without the wrong one are all taken.
  ASSERT_TRUE(ReadScriptText("set N 12\nset dt 0.05\n", script, error)) << error;
  EXPECT_TRUE(HandScriptSetUps(script, error)) << error;
  EXPECT_EQ(SetQueuedSetUps(), "");
  EXPECT_EQ(model.N, 12);
  SetSetUpTaker(nullptr);
}
