// The replay: its script format, the timeline of polls it plays, and its end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/string_model.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "platform/replay/replay.h"
#include "platform/script/replay_script.h"
#include "png_reading.h"
#include "replay_run.h"
#include "test_support.h"

namespace {

// One folder a test, so that tests may run side by side.
std::filesystem::path OutputDir() {
  // The name comes from the running test, so this may be called only while a test runs: outside
  // one, current_test_info() is null. The child process of a death test gets the same folder as
  // its parent, which lets the parent look at the files afterwards.
  return std::filesystem::path(TEST_OUTPUT_DIR) / "replay" /
         testing::UnitTest::GetInstance()->current_test_info()->name();
}

struct MouseReading {
  int x;
  int y;
  int buttons;
  bool operator==(const MouseReading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MouseReading& m) {
  return out << "(" << m.x << ", " << m.y << ", buttons " << m.buttons << ")";
}

// Starts from -1, a value that no reading has, so that a field the driver left unset would show.
// Each call is one poll of the script's timeline, and may itself perform the step whose result it
// returns.
MouseReading ReadMouse() {
  MouseReading m{-1, -1, -1};
  MouseDriverRead(m.x, m.y, m.buttons);
  return m;
}

// ReadKey polls until a code is there, so reading also plays the script forward. Asking for more
// codes than the script gives runs into its end, which exits the whole test process.
std::vector<int> ReadCodes(int count) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) codes.push_back(ReadKey());
  return codes;
}

// The names in a folder, sorted, hidden ones (temporary files) included.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no fixed order; sorting lets the tests compare whole
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Looks at the key buffer without polling, so that looking does not move the timeline.
std::vector<int> WaitingCodes() { return {platform.keys.begin(), platform.keys.end()}; }

// Hands the loader's message to the assertion, so that a refused script says why. Files that the
// script writes go to the running test's folder.
testing::AssertionResult Load(const std::string& script) {
  std::string error;
  if (LoadReplayScriptText(script, OutputDir().string(), error))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << error;
}

// The folder is emptied before each test, so a file found there was written by that test. The
// script is unloaded afterwards, because one left loaded would go on playing in later polls and
// end the process when it ran out.
class Replay : public testing::Test {
 protected:
  void SetUp() override {
    StartReplayGraphics();
    std::filesystem::remove_all(OutputDir());
  }
  void TearDown() override { UnloadReplayScript(); }
};

using ReplayDeathTest = Replay;

}  // namespace

// ---- The script's format -----------------------------------------------------------------

TEST_F(Replay, MalformedLinesAreRefusedWithTheirNumber) {
  // Columns count bytes from 1 over the whole line: in the text line with the accented letter, the
  // word and its blank take 5, c, a and f take 6 to 8, and the first byte of the accent is at 9. A
  // quotation is cut at 60 characters after escaping, so of a hundred bytes 0xff ten are shown, at
  // six characters each.
  struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"bogus", "line 1: unknown directive 'bogus'"},
      {"# a comment\n\nkey", "line 3: key needs a NAME"},
      {"key a\nkey enter", "line 2: unknown key name 'enter'"},
      {"key F11", "line 1: unknown key name 'F11'"},
      {"key 12", "line 1: unknown key name '12'"},
      {"key \x01", "line 1: the key is not a printable character"},
      {"key a 0", "line 1: COUNT must be a whole number from 1 to 1000, not '0'"},
      {"key a -2", "line 1: COUNT must be a whole number from 1 to 1000, not '-2'"},
      {"key a 1001", "line 1: COUNT must be a whole number from 1 to 1000, not '1001'"},
      {"key a 1000000000", "line 1: COUNT must be a whole number from 1 to 1000, not '1000000000'"},
      {"key a 2 3", "line 1: key takes a NAME and at most a COUNT"},
      {"text", "line 1: text needs a STRING"},
      {"text ", "line 1: text needs a STRING"},
      {"text caf\xc3\xa9", "line 1: text holds a character that is not printable at column 9"},
      {"move 10", "line 1: move needs X and Y"},
      {"click 640 0", "line 1: X must be a whole number from 0 to 639, not '640'"},
      {"press 0 350", "line 1: Y must be a whole number from 0 to 349, not '350'"},
      {"release a b", "line 1: X must be a whole number from 0 to 639, not 'a'"},
      {"idle", "line 1: idle needs N"},
      {"idle 0", "line 1: N must be a whole number from 1 to 100000, not '0'"},
      {"idle 1.5", "line 1: N must be a whole number from 1 to 100000, not '1.5'"},
      {"idle 100001", "line 1: N must be a whole number from 1 to 100000, not '100001'"},
      {"snap", "line 1: snap needs one FILE name"},
      {"snap my screen.png", "line 1: snap needs one FILE name"},
      {"snap ../x.png", "line 1: FILE must be a plain name inside the output folder, not '../x.png'"},
      {"dump /tmp/x.json", "line 1: FILE must be a plain name inside the output folder, not '/tmp/x.json'"},
      {"snap sub/x.png", "line 1: FILE must be a plain name inside the output folder, not 'sub/x.png'"},
      {"dump a\\b", "line 1: FILE must be a plain name inside the output folder, not 'a\\b'"},
      {"snap ..", "line 1: FILE must be a plain name inside the output folder, not '..'"},
      {"memory", "line 1: memory needs BYTES"},
      {"memory -1", "line 1: BYTES must be a whole number from 0 to 2147483647, not '-1'"},
      {"memory 2147483648", "line 1: BYTES must be a whole number from 0 to 2147483647, not '2147483648'"},
      {"key a\nnomouse", "line 2: nomouse is allowed only as the first directive"},
      {"nomouse\nnomouse", "line 2: nomouse is allowed only as the first directive"},
      {"nomouse now", "line 1: nomouse takes nothing after it"},
      {"set", "line 1: set needs a NAME and a VALUE"},
      {"set N", "line 1: set needs a NAME and a VALUE"},
      {"set N 5\nkey a\nset m 1", "line 3: set belongs before the script's first step"},
      {"set N 1\x01", "line 1: set holds a character that is not printable at column 8"},
      {"set N\xdf 20", "line 1: set holds a character that is not printable at column 6"},
      // The program takes the names; with no program behind the replay there is none.
      {"nomouse\nset N 5", "line 2: this program takes no set-ups"},
      // Offending text is quoted escaped, and cut.
      {"bo\x01gus\x7f", "line 1: unknown directive 'bo\\u0001gus\\u007f'"},
      {"key a\n\xef\xbb\xbfkey b", "line 2: unknown directive '\\u00ef\\u00bb\\u00bfkey'"},
      {"idle 12345678901234567890123456789012345678901234567890123456789012345",
       "line 1: N must be a whole number from 1 to 100000, not "
       "'123456789012345678901234567890123456789012345678901234567890...'"},
      {std::string("key a\n") + std::string(100, '\xff'),
       "line 2: unknown directive '\\u00ff\\u00ff\\u00ff\\u00ff\\u00ff\\u00ff\\u00ff\\u00ff"
       "\\u00ff\\u00ff...'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadReplayScriptText(c.script, OutputDir().string(), error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST_F(Replay, CommentsBlankLinesLeadingBlanksAndCarriageReturnsAreAccepted) {
  // A # starts a comment only where it is the first thing on the line after blanks; after the word
  // key it is the key's name. The carriage returns of files with two-character line ends must not
  // become part of a name.
  ASSERT_TRUE(Load("# start\r\n\r\n \t\n   # indented comment\n  key #\r\nkey Esc\r\n"));
  EXPECT_EQ(ReadCodes(2), (std::vector<int>{'#', 27}));
}

// The value is the rest of the line, as a field holds what is typed into it, blanks within it
// kept; set lines take no poll of their own.
TEST_F(Replay, ASetLineGivesItsNameAndTheRestOfTheLine) {
  ParsedScript script;
  std::string error;
  // Read with ReadScriptText because loading would refuse the set lines here, where no program
  // takes the names. The blanks around the value are dropped and the one inside it stays, and the
  // line numbers count the nomouse and comment lines too.
  ASSERT_TRUE(ReadScriptText("nomouse\n  set N  1 000  \r\n# a comment\nset dt 0,05\nkey a\n",
                             script, error))
      << error;
  ASSERT_EQ(script.setUps.size(), 2u);
  EXPECT_EQ(script.setUps[0].line, 2);
  EXPECT_EQ(script.setUps[0].name, "N");
  EXPECT_EQ(script.setUps[0].value, "1 000");
  EXPECT_EQ(script.setUps[1].line, 4);
  EXPECT_EQ(script.setUps[1].name, "dt");
  EXPECT_EQ(script.setUps[1].value, "0,05");
  EXPECT_TRUE(script.noMouse);
  // The key alone is a step: nomouse becomes a flag and the set lines go to their own list.
  EXPECT_EQ(script.steps.size(), 1u);
}

// A key without a character gives two codes, 0 and then its scan code, and the program has to read
// both. The buffer must be empty afterwards, so that a code too many is noticed as well as a wrong
// one.
TEST_F(Replay, KeyNamesGiveThePcKeyCodes) {
  struct {
    const char* name;
    std::vector<int> codes;
  } cases[] = {
      {"Enter", {13}},    {"Esc", {27}},      {"Tab", {9}},       {"ShiftTab", {0, 15}},
      {"Backspace", {8}}, {"Space", {32}},    {"F1", {0, 59}},    {"F2", {0, 60}},
      {"F5", {0, 63}},    {"F9", {0, 67}},    {"F10", {0, 68}},   {"Up", {0, 72}},
      {"Down", {0, 80}},  {"Left", {0, 75}},  {"Right", {0, 77}}, {"Home", {0, 71}},
      {"End", {0, 79}},   {"PgUp", {0, 73}},  {"PgDn", {0, 81}},  {"Ins", {0, 82}},
      {"Del", {0, 83}},   {"q", {'q'}},       {"Q", {'Q'}},       {"7", {'7'}},
      {"#", {'#'}},       {"~", {'~'}},       {"!", {'!'}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(std::string("key ") + c.name));
    EXPECT_EQ(ReadCodes(static_cast<int>(c.codes.size())), c.codes) << c.name;
    EXPECT_TRUE(platform.keys.empty()) << c.name;
  }
}

// ---- The timeline --------------------------------------------------------------------------

TEST_F(Replay, AKeyIsPressedOnlyWhenTheBufferIsEmpty) {
  ASSERT_TRUE(Load("key a\nkey F2\nkey b"));
  EXPECT_TRUE(KeyPressed());
  // Polling again while a waits neither gives a second a nor brings F2 forward.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(WaitingCodes(), std::vector<int>{'a'});
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(WaitingCodes(), (std::vector<int>{0, 60}));
  EXPECT_EQ(ReadKey(), 0);
  // The scan code still waits: b comes only after it is read.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(WaitingCodes(), std::vector<int>{60});
  EXPECT_EQ(ReadCodes(2), (std::vector<int>{60, 'b'}));
}

TEST_F(Replay, ACountPressesTheKeyThatManyTimesOneAtATime) {
  ASSERT_TRUE(Load("key Down 3\nkey x"));
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(WaitingCodes(), (std::vector<int>{0, 80}));
  // Three presses of Down give six codes and x the seventh. The reads themselves bring each next
  // press, as the buffer runs empty in between.
  EXPECT_EQ(ReadCodes(7), (std::vector<int>{0, 80, 0, 80, 0, 80, 'x'}));
}

TEST_F(Replay, TextGivesOneKeyPerPollAfterTheOneBlankThatFollowsTheWord) {
  ASSERT_TRUE(Load("text a b\ntext  x#"));
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(WaitingCodes(), std::vector<int>{'a'});
  // The first blank after the word separates it from the string and any further one is typed: the
  // second line therefore gives a blank, x and #, and # starts no comment there.
  EXPECT_EQ(ReadCodes(6), (std::vector<int>{'a', ' ', 'b', ' ', 'x', '#'}));
}

TEST_F(Replay, MouseStepsWaitForAMouseReadAndThreeQuietPollsFollow) {
  ASSERT_TRUE(Load("press 10 20\nsnap after.png\nkey a"));
  // Two key tests leave the press waiting, one fewer than the three after which it would no longer
  // wait for a mouse read. The read that follows performs the press and already returns its
  // result.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(platform.mouse.buttons, 0);
  EXPECT_EQ(ReadMouse(), (MouseReading{10, 20, 1}));
  // Three polls of any kind perform nothing, not even the snap.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadMouse(), (MouseReading{10, 20, 1}));
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(std::filesystem::exists(OutputDir() / "after.png"));
  // The fourth poll after the press writes the snap and gives the key at once, since a snap takes
  // no poll of its own.
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(std::filesystem::exists(OutputDir() / "after.png"));
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(Replay, AMouseStepComesAfterThreePollsWhenTheProgramDoesNotReadTheMouse) {
  ASSERT_TRUE(Load("move 7 8\nkey c\nclick 1 2\nkey d"));
  // Three key tests pass, the fourth performs the move, three quiet ones follow and the eighth
  // gives c. Without this limit a program that waits for a key alone would never get past a mouse
  // step.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(platform.mouse.x, 0);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(platform.mouse.x, 7);
  EXPECT_EQ(platform.mouse.y, 8);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'c');
  // A click while the program waits for a key: press and release, each after three polls and
  // three quiet ones; the key waits behind them.
  int polls = 0;
  while (ReadKey() != 'd') ++polls;
  // Button up at column 1 shows that both the press and the release were played before d came, all
  // within one ReadKey.
  EXPECT_EQ(platform.mouse.buttons, 0);
  EXPECT_EQ(platform.mouse.x, 1);
  EXPECT_EQ(polls, 0) << "no key but d was given";
}

TEST_F(Replay, AClickIsAPressAndThenARelease_MoveKeepsTheButtons) {
  ASSERT_TRUE(Load("click 100 200\npress 1 2\nmove 3 4\nrelease 5 6"));
  // Each mouse step fills four reads, the one that performs it and three quiet ones: the steps
  // fall on reads 0, 4, 8, 12 and 16. The move at read 12 still shows button 1, which only the
  // release at read 16 clears.
  const MouseReading expected[] = {
      {100, 200, 1}, {100, 200, 1}, {100, 200, 1}, {100, 200, 1},  // press, three quiet
      {100, 200, 0}, {100, 200, 0}, {100, 200, 0}, {100, 200, 0},  // release, three quiet
      {1, 2, 1},     {1, 2, 1},     {1, 2, 1},     {1, 2, 1},      // press
      {3, 4, 1},     {3, 4, 1},     {3, 4, 1},     {3, 4, 1},      // move
      {5, 6, 0},
  };
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(ReadMouse(), expected[i]) << i;
}

TEST_F(Replay, AWaitingKeyHoldsBackAMouseStep) {
  ASSERT_TRUE(Load("key a\nmove 7 8"));
  EXPECT_TRUE(KeyPressed());
  // The mouse is read here, which would otherwise perform the move at once, yet it stays at 0, 0
  // until the program has taken the key.
  EXPECT_EQ(ReadMouse(), (MouseReading{0, 0, 0}));
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadMouse(), (MouseReading{7, 8, 0}));
}

TEST_F(Replay, IdleLetsNPollsOfAnyKindPass) {
  // The three idle polls are used up by one mouse read and two key tests, so the fourth poll gives
  // the key.
  ASSERT_TRUE(Load("idle 3\nkey a"));
  EXPECT_EQ(ReadMouse(), (MouseReading{0, 0, 0}));
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
}

TEST_F(Replay, SnapAndDumpHappenAtTheNextPollOnceTheKeyIsTaken) {
  ASSERT_TRUE(Load("key a\nsnap screen.png\ndump state.json\nkey b"));
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  // The program's answer to the key, drawn before it next waits for input.
  SetFillStyle(solidFill, 14);
  Bar(10, 20, 29, 39);
  // Reading the key was not enough to take the picture. It is taken at the next poll, and so
  // includes what the program drew in answer.
  EXPECT_FALSE(std::filesystem::exists(OutputDir() / "screen.png"));
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(WaitingCodes(), std::vector<int>{'b'});

  IndexedImage image;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng((OutputDir() / "screen.png").string(), image, error)) << error;
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  // Bar includes its end coordinates, so the pixels at (10, 20) and (29, 39) are filled and the
  // one below the last, in row 40, is not.
  EXPECT_EQ(image.pixels[20 * 640 + 10], 14);
  EXPECT_EQ(image.pixels[39 * 640 + 29], 14);
  EXPECT_EQ(image.pixels[40 * 640 + 29], 0);
  EXPECT_EQ(image.pixels[0], 0);

  std::string dump = ReadTextFile((OutputDir() / "state.json").string());
  ASSERT_FALSE(dump.empty());
  EXPECT_EQ(dump.front(), '{');
  EXPECT_EQ(dump.back(), '\n');
  // The dump ends with a newline, so the closing brace is looked for as the last character that is
  // neither blank nor newline.
  EXPECT_EQ(dump[dump.find_last_not_of(" \n")], '}');
  EXPECT_NE(dump.find("\"message\":"), std::string::npos);
  EXPECT_NE(dump.find("\"beeps\":"), std::string::npos);
}

TEST_F(Replay, AStepHeldBackByAKeyNotReadIsPerformedAfter10000Polls) {
  ASSERT_TRUE(Load("key a\nkey b"));
  EXPECT_TRUE(KeyPressed());
  // The poll that gave a is not counted: 10,000 further ones hold b back, and the next one puts it
  // behind a, which stays in the buffer.
  for (int i = 0; i < 10000; ++i) KeyPressed();
  EXPECT_EQ(WaitingCodes(), std::vector<int>{'a'});
  KeyPressed();
  EXPECT_EQ(WaitingCodes(), (std::vector<int>{'a', 'b'}));

  // A mouse step behind a key that is never read.
  ASSERT_TRUE(Load("key a\nmove 7 8"));
  EXPECT_TRUE(KeyPressed());
  // Mouse reads would otherwise let the move happen at once. The unread key holds it back, and for
  // the same 10,000 polls as a key step, not the three of a program that does not read the mouse.
  for (int i = 0; i < 10000; ++i) EXPECT_EQ(ReadMouse(), (MouseReading{0, 0, 0}));
  EXPECT_EQ(ReadMouse(), (MouseReading{7, 8, 0}));
}

TEST_F(Replay, NoMouseAnswersTheResetAndMouseStepsArePassedOver) {
  ASSERT_TRUE(Load("nomouse\nclick 5 5\nmove 1 1\nkey a"));
  EXPECT_EQ(MouseDriverReset(), 0);
  // The very first poll gives the key: without a mouse, the click and the move take neither polls
  // of their own nor the quiet ones after them.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  // The next script has a mouse again.
  ASSERT_TRUE(Load("key b"));
  EXPECT_NE(MouseDriverReset(), 0);
}

TEST_F(Replay, MemorySetsTheLargestBlockFromItsPlaceInTheScript) {
  ASSERT_TRUE(Load("memory 1234\nkey a"));
  // Loading alone leaves the limit as it was; the memory step is passed at the first poll,
  // together with the key after it.
  const long generous = LargestFreeBlock();
  EXPECT_GT(generous, 1000000);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(LargestFreeBlock(), 1234);
  // One byte above the limit is refused and the limit itself is granted. While that block is held
  // nothing is free, and even a request for 0 bytes gets null, until ReleaseBlock makes the 1234
  // bytes available again.
  EXPECT_EQ(AllocateBlock(1235), nullptr);
  void* block = AllocateBlock(1234);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(LargestFreeBlock(), 0) << "the one block is held";
  EXPECT_EQ(AllocateBlock(0), nullptr) << "a second block would lose the first";
  ReleaseBlock(block);
  EXPECT_EQ(LargestFreeBlock(), 1234);
  ASSERT_TRUE(Load("key b"));
  // Loading the next script brings back the limit that held before the memory step.
  EXPECT_EQ(LargestFreeBlock(), generous);
}

// Memory writes nothing: the timeline itself sets it as it passes the step, at the poll of the
// step after it or at the script's end, so that the window's demonstration, which writes no
// files, has it where the replay has it.
TEST_F(Replay, MemoryIsNoOutputAndTheTimelineSetsItForEveryPlayer) {
  const struct {
    ScriptStepKind kind;
    bool output;
  } kinds[] = {
      {ScriptStepKind::keyPress, false},  {ScriptStepKind::text, false},
      {ScriptStepKind::mouseMove, false}, {ScriptStepKind::mousePress, false},
      {ScriptStepKind::mouseRelease, false}, {ScriptStepKind::idle, false},
      {ScriptStepKind::snap, true},       {ScriptStepKind::dump, true},
      {ScriptStepKind::memory, false},
  };
  for (const auto& k : kinds) {
    ScriptStep step;
    step.kind = k.kind;
    EXPECT_EQ(IsScriptOutputStep(step), k.output) << int(k.kind);
  }

  ParsedScript script;
  std::string error;
  const std::string text = "key a\nmemory 4321\nsnap s.png\nkey b\nmemory 99\n";
  ASSERT_TRUE(ReadScriptText(text, script, error)) << error;
  ScriptTimeline timeline;
  timeline.steps = script.steps;
  // One poll as a player makes it: the plan says what the poll comes to, then playing it changes
  // the keys and the memory limit. No file is written here, so the snap is merely passed over.
  auto poll = [&timeline] {
    ScriptPoll planned = PlanScriptPoll(timeline, PollKind::keyTest);
    PlayScriptPoll(timeline, planned);
    return planned.action;
  };
  const long generous = platform.memoryLimit;
  EXPECT_EQ(poll(), ScriptPollAction::perform);
  EXPECT_EQ(WaitingCodes(), std::vector<int>{'a'});
  EXPECT_EQ(poll(), ScriptPollAction::waitForKeyRead);
  EXPECT_EQ(platform.memoryLimit, generous) << "memory comes after the key is read";
  // Clearing the buffer stands for the program reading the key, without the poll that ReadKey
  // would add to the timeline.
  platform.keys.clear();
  EXPECT_EQ(poll(), ScriptPollAction::perform);
  EXPECT_EQ(WaitingCodes(), std::vector<int>{'b'});
  EXPECT_EQ(platform.memoryLimit, 4321);
  platform.keys.clear();
  // No step follows the last memory line, so the poll that finds the script exhausted has to set
  // it.
  EXPECT_EQ(poll(), ScriptPollAction::end);
  EXPECT_EQ(platform.memoryLimit, 99);
}

TEST_F(Replay, LoadingAScriptStartsAfresh_ARefusedOneChangesNothing) {
  ASSERT_TRUE(Load("text abc\nclick 3 3"));
  EXPECT_EQ(ReadKey(), 'a');
  // Puts b into the buffer, so that the load has a waiting key, the rest of a text and a click to
  // discard.
  EXPECT_TRUE(KeyPressed());
  ASSERT_TRUE(Load("key z"));
  EXPECT_TRUE(platform.keys.empty());
  std::string error;
  // The first line alone would be valid, but a script is taken whole or not at all: the z read
  // next is the one of the script loaded before, and nothing follows it.
  EXPECT_FALSE(LoadReplayScriptText("key z\nbogus", OutputDir().string(), error));
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_TRUE(platform.keys.empty());
}

TEST_F(Replay, WithoutAScriptPollsSeeNothing) {
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadMouse(), (MouseReading{0, 0, 0}));
  // A key put into the buffer directly can be read without a script, because ReadKey finds it
  // before it would have to wait for one.
  PushKeyCode('k');
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(Replay, LoadsAScriptFile) {
  std::filesystem::create_directories(OutputDir());
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(OutputDir() / "script.txt") << "key F3\n";
  std::string error;
  ASSERT_TRUE(LoadReplayScript((OutputDir() / "script.txt").string(), OutputDir().string(), error))
      << error;
  EXPECT_EQ(ReadCodes(2), (std::vector<int>{0, 61}));
  EXPECT_FALSE(LoadReplayScript((OutputDir() / "missing.txt").string(), OutputDir().string(), error));
  EXPECT_EQ(error, "cannot read the script: No such file or directory");
}

// ---- The end -----------------------------------------------------------------------------

TEST_F(ReplayDeathTest, TheScriptEndsAtAPollThatFindsItExhausted) {
  // Each block runs in a child process, since the script's end exits from inside KeyPressed. The
  // patterns are anchored at both ends, so a line too many on standard error fails the test, and
  // the lines the block prints show which poll ended it.
  EXPECT_EXIT(
      {
        Load("# nothing but a comment");
        KeyPressed();
      },
      testing::ExitedWithCode(0), "^script ended\n$");
  // The last key is read before the end.
  EXPECT_EXIT(
      {
        Load("key a");
        KeyPressed();
        std::cerr << "read " << ReadKey() << "\n";
        KeyPressed();
      },
      testing::ExitedWithCode(0), "^read 97\nscript ended\n$");
  // The quiet polls after a mouse step come first.
  EXPECT_EXIT(
      {
        Load("move 1 1");
        ReadMouse();
        for (int i = 0; i < 3; ++i) KeyPressed();
        std::cerr << "quiet\n";
        KeyPressed();
      },
      testing::ExitedWithCode(0), "^quiet\nscript ended\n$");
}

TEST_F(ReplayDeathTest, AKeyNeverReadEndsTheScript10000PollsLater) {
  // The end waits for an unread key as a further step would: the 10,000 polls after the key are
  // held back and the next one ends the script.
  EXPECT_EXIT(
      {
        Load("key a");
        KeyPressed();
        for (int i = 0; i < 10000; ++i) KeyPressed();
        std::cerr << "still running\n";
        KeyPressed();
      },
      testing::ExitedWithCode(0), "^still running\nscript ended\n$");
}

// A size limit stands in for a full disk: the write fails, the replay ends with code 3 and
// the reason, the file written before stays and so does the old file of the name.
TEST_F(ReplayDeathTest, AFileThatCannotBeWrittenStopsTheReplayWithCode3) {
  std::filesystem::create_directories(OutputDir());
  for (const char* directive : {"snap s.png", "dump s.png"}) {
    std::filesystem::remove(OutputDir() / "first.json");
    std::ofstream(OutputDir() / "s.png") << "old";
    // The first dump is written at the first poll, before the limit is set. The directive on the
    // script's third line waits until a is read, and so meets the limit, which makes its write
    // fail.
    EXPECT_EXIT(
        {
          Load(std::string("dump first.json\nkey a\n") + directive);
          KeyPressed();
          // Both larger than the limit, which the death test's capture of the message is not.
          SetDefaults();
          DeriveSpacing();
          StartingShape();
          for (int i = 0; i < 3000; ++i) {
            // Lines scattered over the screen in changing colours compress poorly, which keeps the
            // PNG above the 1024 bytes allowed.
            SetColor(i % 16);
            Line(i * 7919 % 640, i * 104729 % 350, i * 31 % 640, i * 17 % 350);
          }
          rlimit small;
          small.rlim_cur = small.rlim_max = 1024;
          setrlimit(RLIMIT_FSIZE, &small);
          ReadKey();
          KeyPressed();
        },
        testing::ExitedWithCode(3), "^replay: line 3: cannot write .*/s.png: File too large\n$");
    EXPECT_EQ(ReadTextFile((OutputDir() / "s.png").string()), "old") << directive;
    EXPECT_EQ(ReadTextFile((OutputDir() / "first.json").string()).front(), '{') << directive;
    // Hidden names are listed too, so this also shows that the failed write left no temporary
    // file.
    EXPECT_EQ(FolderNames(OutputDir()), (std::vector<std::string>{"first.json", "s.png"}));
  }
}

// The count of integration steps that the replay asks for through StepsTaken. The test moves it by
// hand in place of a running program.
int64_t stepsTaken = 0;
int64_t StepsTaken() { return stepsTaken; }

// Past its budget the replay stops where it is, with code 2 and one line; the files written
// before stay. Every poll counts, the waits for keys that are never read included.
TEST_F(ReplayDeathTest, PastItsBudgetOfPollsTheReplayStopsWithCode2) {
  // All 250 keys would need about 2,490,000 polls, well past the budget. The script still loads,
  // because its own bound counts the 250 key presses and not the polls spent waiting for keys to
  // be read.
  std::string script = "dump first.json\n";
  for (int i = 0; i < 250; ++i) script += "key a\n";
  // Each key waits 10,000 polls for the one before: 200 are given by poll 2,000,000, and the
  // 201st, on line 202, is under way.
  EXPECT_EXIT(
      {
        Load(script);
        for (long long poll = 1;; ++poll) {
          // Printed just before a poll past the budget. Seeing it exactly once, for poll
          // 2,000,001, shows that poll 2,000,000 was still allowed and that the next one did not
          // return.
          if (poll > maxReplayPolls) std::cerr << "poll " << poll << "\n";
          KeyPressed();
        }
      },
      testing::ExitedWithCode(2),
      "^poll 2000001\nreplay: line 202: the script's work passes the budget of 2000000 polls; "
      "stopped there\n$");
  EXPECT_EQ(ReadTextFile((OutputDir() / "first.json").string()).front(), '{');
}

// The program's integration steps count from the load, as it reports them at each poll.
TEST_F(ReplayDeathTest, PastItsBudgetOfIntegrationStepsTheReplayStopsWithCode2) {
  // Loading takes the count of 500 as its zero. Adding exactly the budget of 100,000,000 steps is
  // still allowed, and one more step stops the replay at the next poll. The five idle polls are
  // not used up by then, so the message names the script's second line.
  EXPECT_EXIT(
      {
        stepsTaken = 500;  // before the script: not its work
        SetReplayWorkSource(StepsTaken);
        Load("dump first.json\nidle 5\nkey a\n");
        KeyPressed();
        stepsTaken += maxReplaySteps;
        KeyPressed();
        std::cerr << "at the budget\n";
        stepsTaken += 1;
        KeyPressed();
      },
      testing::ExitedWithCode(2),
      "^at the budget\nreplay: line 2: the script's work passes the budget of 100000000 "
      "integration steps; stopped there\n$");
  EXPECT_EQ(ReadTextFile((OutputDir() / "first.json").string()).front(), '{');
}

TEST_F(ReplayDeathTest, AKeyReadWithoutAScriptStopsWithCode3RatherThanHang) {
  // With no script nothing could ever fill the buffer, and the wait inside ReadKey would have no
  // end.
  EXPECT_EXIT(ReadKey(), testing::ExitedWithCode(3), "no script is loaded");
}

// ---- The executable ------------------------------------------------------------------------

TEST_F(Replay, TheExecutableEndsWithTheScriptAtTheStartUpScreen) {
  // The snap is the script's only step, so the picture is taken at the program's first poll, and
  // the same poll finds the script exhausted.
  ReplayRun run = RunReplay(OutputDir() / "start", "snap start.png\n");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "script ended\n");
  IndexedImage image;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng((OutputDir() / "start" / "start.png").string(), image, error)) << error;
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 350);
}

TEST_F(Replay, TheExecutableRefusesAMalformedScriptBeforeTheProgramStarts) {
  // The first two lines are valid and the snap would come at the first poll. That no picture
  // exists shows that the whole script is read before any of it is played.
  ReplayRun run = RunReplay(OutputDir() / "malformed", "snap start.png\nkey a\nfrobnicate\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("line 3: unknown directive 'frobnicate'"), std::string::npos)
      << run.errors;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(OutputDir() / "malformed" / "start.png"));
}

// An output folder that cannot take the files refuses the script before the program starts,
// in one line; a script that writes no file never looks at it.
TEST_F(Replay, TheExecutableRefusesAnOutputFolderThatIsNotAWritableFolder) {
  const std::filesystem::path dir = OutputDir();
  std::filesystem::create_directories(dir / "real");
  std::ofstream(dir / "plain") << "x";
  // Of the two links one leads to a usable folder and the other to a name that does not exist.
  // Both must be refused for being links, whatever they lead to.
  std::filesystem::create_symlink(dir / "real", dir / "link");
  std::filesystem::create_symlink(dir / "gone", dir / "dangling");
  std::ofstream(dir / "dumps.txt") << "dump d.json\n";
  std::ofstream(dir / "keys.txt") << "key a\n";
  struct {
    std::string script;
    std::filesystem::path folder;
    int code;
    std::string why;
  } cases[] = {
      {"dumps.txt", dir / "plain", 2, "Not a directory"},
      {"dumps.txt", dir / "plain" / "sub", 2, "Not a directory"},
      {"dumps.txt", dir / "link", 2, "it is a symbolic link, which is not followed"},
      {"dumps.txt", dir / "dangling", 2, "it is a symbolic link, which is not followed"},
      {"keys.txt", dir / "plain", 0, ""},
  };
  for (const auto& c : cases) {
    const std::string script = (dir / c.script).string();
    const ReplayRun run = RunReplayWith({script, c.folder.string()}, dir);
    EXPECT_EQ(run.exitCode, c.code) << c.folder;
    EXPECT_EQ(run.errors,
              c.code == 0 ? "script ended\n"
                          : script + ": the output folder " + c.folder.string() +
                                " cannot be used: " + c.why + "\n");
  }
  // Nothing was written through the first link, and the second did not cause its missing target to
  // be created.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "real"));
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

// ---- Bounds and files ----------------------------------------------------------------------

TEST_F(Replay, AScriptBeyondItsBoundsIsRefusedWhole) {
  // Ten lines of 100,000 make exactly 1,000,000 polls, which is accepted; one key more is refused.
  std::string idles;
  for (int i = 0; i < 10; ++i) idles += "idle 100000\n";
  // Each idle line has 12 characters with its newline, so this keeps nine of them: 900,000 +
  // 99,993 = 999,993 polls. A move adds 7 and reaches exactly 1,000,000, while a click adds 14 and
  // passes it.
  std::string nearlyAll = idles.substr(0, 9 * 12) + "idle 99993\n";
  std::string dumps;
  // The loop includes 1000 and so makes 1001 dumps, one above the limit, which is why the error
  // names the last line.
  for (int i = 0; i <= 1000; ++i) dumps += "dump d" + std::to_string(i) + ".json\n";
  // One byte above the longest file name; the dump case drops a character and is accepted at 255.
  // The text cases meet their own limit in the same way: 5 characters for the word and its blank
  // plus 995 make 1000.
  const std::string longName(256, 'n');
  struct {
    std::string script;
    std::string error;
  } cases[] = {
      {idles, ""},
      {idles + "key a", "line 11: the script asks for more than 1000000 polls of key presses, "
                        "text characters, idle rounds and mouse steps (7 each)"},
      // A mouse step counts as the seven polls it may take, a click as two steps.
      {nearlyAll + "move 1 1\n", ""},
      {nearlyAll + "click 1 1\n", "line 11: the script asks for more than 1000000 polls of "
                                   "key presses, text characters, idle rounds and mouse steps "
                                   "(7 each)"},
      {"text " + std::string(995, 'x'), ""},
      {"text " + std::string(996, 'x'), "line 1: longer than 1000 characters"},
      {"# " + std::string(2000, '#'), "line 1: longer than 1000 characters"},
      {dumps, "line 1001: more than 1000 snap and dump files"},
      {std::string(1024 * 1024 + 1, '\n'), "the script is longer than 1048576 bytes"},
      {"snap " + longName,
       "line 1: FILE '" + longName.substr(0, 60) +
           "...' is longer than the 255 bytes that the output folder's file system takes"},
      {"dump " + longName.substr(1), ""},
      {"\xef\xbb\xbfkey a", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(LoadReplayScriptText(c.script, OutputDir().string(), error), c.error.empty())
        << c.script.substr(0, 40);
    EXPECT_EQ(error, c.error) << c.script.substr(0, 40);
  }
}

TEST_F(Replay, ATextIsPlayedOneCharacterAPollFromOneStep) {
  // With the word and its blank this makes a line of 1000 characters, the longest accepted. The
  // Esc behind it shows that no character is given twice or left over.
  const std::string text(995, 'q');
  ASSERT_TRUE(Load("text " + text + "\nkey Esc"));
  std::string typed;
  for (size_t i = 0; i < text.size(); ++i) typed += static_cast<char>(ReadKey());
  EXPECT_EQ(typed, text);
  EXPECT_EQ(ReadKey(), 27);
}

// Each refused at once: nothing is waited on, not even a pipe that no one writes to.
TEST_F(Replay, OnlyARegularFileOrStandardInputIsReadAsAScript) {
  std::filesystem::create_directories(OutputDir());
  std::ofstream(OutputDir() / "big.txt") << std::string(1024 * 1024 + 1, '#');
  // Opening a pipe for reading normally blocks until someone opens it for writing, so a loader
  // that simply opened this one would hang the test. The files under /proc need a case of their
  // own because they can present themselves as regular files.
  ASSERT_EQ(mkfifo((OutputDir() / "fifo").c_str(), 0600), 0);
  struct {
    std::string path;
    std::string error;
  } cases[] = {
      {OutputDir().string(), "cannot read the script: Is a directory"},
      {"/dev/zero", "cannot read the script: it is a device, not a file"},
      {"/dev/null", "cannot read the script: it is a device, not a file"},
      {(OutputDir() / "fifo").string(),
       "cannot read the script: it is a named pipe, which is read only as standard input"},
      {"/proc/kmsg", "cannot read the script: it is one of the kernel's files, which may never end"},
      {"/proc/self/status",
       "cannot read the script: it is one of the kernel's files, which may never end"},
      {(OutputDir() / "big.txt").string(), "the script is longer than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The missing end of a device or pipe must not matter: the refusal has to come from what the
    // path is, before its content is read.
    EXPECT_FALSE(LoadReplayScript(c.path, OutputDir().string(), error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

namespace {

// A file outside the output folder, and a link to it from inside under name.
std::filesystem::path OutsideFile() {
  // The folder stands beside the test's own, so the clearing in SetUp does not reach it;
  // LinkOutOfTheOutputFolder empties it instead.
  return OutputDir().parent_path() / (OutputDir().filename().string() + "_outside") /
         "precious.txt";
}

// Nothing may stand under name in the output folder yet, as create_symlink throws if the name is
// taken. The outside file is written anew each time, so a test can tell from its content whether
// anything was written through the link.
void LinkOutOfTheOutputFolder(const std::string& name) {
  std::filesystem::remove_all(OutsideFile().parent_path());
  std::filesystem::create_directories(OutsideFile().parent_path());
  std::filesystem::create_directories(OutputDir());
  std::ofstream(OutsideFile()) << "precious";
  std::filesystem::create_symlink(OutsideFile(), OutputDir() / name);
}

}  // namespace

TEST_F(Replay, ANameThatIsALinkAFolderOrTheScriptIsRefusedWhenTheScriptIsRead) {
  LinkOutOfTheOutputFolder("s.png");
  std::filesystem::create_directories(OutputDir() / "folder.json");
  // The script names itself as its output. Loaded from its file with the same folder for output,
  // the dump would replace the very script being played.
  std::ofstream(OutputDir() / "script.txt") << "key a\ndump script.txt\n";
  std::string error;
  EXPECT_FALSE(LoadReplayScriptText("snap s.png", OutputDir().string(), error));
  EXPECT_EQ(error, "line 1: FILE 's.png' cannot be written: it is a symbolic link, which is not "
                   "followed");
  EXPECT_FALSE(LoadReplayScriptText("key a\ndump folder.json", OutputDir().string(), error));
  EXPECT_EQ(error, "line 2: FILE 'folder.json' cannot be written: it is a folder");
  EXPECT_FALSE(
      LoadReplayScript((OutputDir() / "script.txt").string(), OutputDir().string(), error));
  EXPECT_EQ(error, "line 2: FILE 'script.txt' cannot be written: it is the script itself");
  // A hard link to the script is the script too.
  std::filesystem::create_directories(OutputDir() / "out");
  // The two paths differ but name one file, so comparing paths would not find this; the files
  // themselves have to be compared.
  std::filesystem::create_hard_link(OutputDir() / "script.txt", OutputDir() / "out" / "script.txt");
  EXPECT_FALSE(LoadReplayScript((OutputDir() / "script.txt").string(),
                                (OutputDir() / "out").string(), error));
  EXPECT_EQ(error, "line 2: FILE 'script.txt' cannot be written: it is the script itself");
  EXPECT_EQ(ReadTextFile(OutsideFile().string()), "precious");
}

// Nothing stands under a name that is not a regular file the user can write: such a name
// refuses the script at once, whatever it is (a pipe is not waited on).
TEST_F(Replay, ANameThatIsAPipeOrReadOnlyIsRefusedWhenTheScriptIsRead) {
  std::filesystem::create_directories(OutputDir());
  ASSERT_EQ(mkfifo((OutputDir() / "fifo.json").c_str(), 0600), 0);
  std::ofstream(OutputDir() / "kept.png") << "kept";
  // Renaming a new file over this one needs rights to the folder and not to the file, so the write
  // could succeed despite the mode. The refusal therefore has to come from looking at the file's
  // own permissions.
  std::filesystem::permissions(OutputDir() / "kept.png", std::filesystem::perms::owner_read);
  struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"dump fifo.json", "line 1: FILE 'fifo.json' cannot be written: it is not a regular file"},
      {"key a\nsnap kept.png", "line 2: FILE 'kept.png' cannot be written: it is read-only"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadReplayScriptText(c.script, OutputDir().string(), error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(ReadTextFile((OutputDir() / "kept.png").string()), "kept");
}

TEST_F(ReplayDeathTest, ALinkMadeDuringTheRunIsNotFollowedAndEarlierFilesStay) {
  std::filesystem::create_directories(OutputDir());
  for (const char* directive : {"snap s.png", "dump s.png"}) {
    // The link of the round before must go first: it would refuse the script at loading, and this
    // test is about a link that appears after the names were checked.
    std::filesystem::remove(OutputDir() / "s.png");
    std::filesystem::remove(OutputDir() / "first.json");
    EXPECT_EXIT(
        {
          Load(std::string("dump first.json\nkey a\n") + directive);
          KeyPressed();
          LinkOutOfTheOutputFolder("s.png");
          ReadKey();
          KeyPressed();
        },
        testing::ExitedWithCode(3),
        "^replay: line 3: cannot write .*/s.png: it is a symbolic link, which is not followed\n$");
    EXPECT_EQ(ReadTextFile(OutsideFile().string()), "precious") << directive;
    // The name is still a link, so the write neither followed it nor put a new file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(OutputDir() / "s.png")) << directive;
    EXPECT_EQ(ReadTextFile((OutputDir() / "first.json").string()).front(), '{') << directive;
  }
}

namespace {

// The hidden names in a folder, which are those a temporary file takes.
std::vector<std::string> TemporaryNames(const std::filesystem::path& folder) {
  // The iterator leaves out the entries for the folder itself and its parent, so a leading dot
  // here means a real file.
  std::vector<std::string> names;
  for (const std::string& name : FolderNames(folder))
    if (name[0] == '.') names.push_back(name);
  return names;
}

}  // namespace

// Stopped by SIGINT or SIGTERM at any point of its writing, the replay leaves no temporary
// file; killed outright, at most one that the next run in the folder removes.
TEST_F(Replay, AStoppedReplayLeavesNoTemporaryFileBehind) {
  const std::filesystem::path dir = OutputDir();
  std::filesystem::create_directories(dir / "out");
  std::string script;
  // Sixty dumps and as many snaps keep the process writing for most of its run, which gives the
  // signals a chance to fall within a write.
  for (int i = 0; i < 60; ++i) script += "dump d" + std::to_string(i) + ".json\nsnap s.png\n";
  std::ofstream(dir / "script.txt") << script;
  size_t killedLeft = 0;
  int stopped = 0;
  for (int round = 0; round < 15; ++round) {
    // The fifteen rounds take the three signals in turn, five rounds each.
    const int signal = round % 3 == 0 ? SIGINT : round % 3 == 1 ? SIGTERM : SIGKILL;
    // A different point of the run each time: once this dump is there.
    const std::filesystem::path mark = dir / "out" / ("d" + std::to_string(2 + round * 4) + ".json");
    // Rounds share the output folder, so the mark of an earlier round would end the wait at once.
    // The marks run from d2 in the first round to d58 in the last, all among the sixty dumps.
    std::filesystem::remove(mark);
    pid_t pid = StartReplayWith({(dir / "script.txt").string(), (dir / "out").string()});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    while (!std::filesystem::exists(mark) && !ended) {
      // With WNOHANG waitpid returns at once, giving the process id only when the run has ended.
      // That also collects the process, so no signal may be sent to its id afterwards; hence the
      // flag.
      ended = waitpid(pid, &status, WNOHANG) == pid;
      sched_yield();
    }
    if (!ended) {
      // And a little after it, so that some signals come while a file is being written.
      std::this_thread::sleep_for(std::chrono::microseconds(round * 300));
      kill(pid, signal);
      waitpid(pid, &status, 0);
    }
    // A run that finished before its signal came is not counted; without at least one stopped run
    // the test would have shown nothing.
    if (WIFSIGNALED(status)) ++stopped;
    if (signal == SIGKILL)
      killedLeft += TemporaryNames(dir / "out").size();
    else
      EXPECT_EQ(TemporaryNames(dir / "out"), std::vector<std::string>{}) << strsignal(signal);
  }
  EXPECT_GT(stopped, 0) << "no run was stopped before its end";
  // Each run removes what the one before left, so a leftover is not counted again in a later
  // round, and five kills leave at most five in all.
  EXPECT_LE(killedLeft, 5u) << "at most one a kill";
  // A run left to finish clears what the last kill may have left behind.
  ReplayRun again = RunReplay(dir / "out", "dump again.json\n");
  EXPECT_EQ(again.exitCode, 0) << again.errors;
  EXPECT_EQ(TemporaryNames(dir / "out"), std::vector<std::string>{});
}

TEST_F(Replay, AFileWrittenAgainReplacesTheOldOneWholeAndLeavesNoTemporaryFile) {
  std::filesystem::create_directories(OutputDir());
  // The old file is far longer than a dump, so writing over it in place without cutting it would
  // leave a tail of the letter o, which the search for ten of them in a row below would find.
  std::ofstream(OutputDir() / "d.json") << std::string(100000, 'o');
  // The same picture name twice shows that a file written by this very script can be replaced as
  // well.
  ASSERT_TRUE(Load("dump d.json\nsnap s.png\nsnap s.png\nkey a"));
  ASSERT_TRUE(KeyPressed());
  std::string dump = ReadTextFile((OutputDir() / "d.json").string());
  EXPECT_EQ(dump.front(), '{');
  EXPECT_EQ(dump.find('o' + std::string(9, 'o')), std::string::npos);
  IndexedImage image;
  std::string error;
  EXPECT_TRUE(ReadIndexedPng((OutputDir() / "s.png").string(), image, error)) << error;
  EXPECT_EQ(FolderNames(OutputDir()), (std::vector<std::string>{"d.json", "s.png"}));
}

TEST_F(Replay, TheExecutableRefusesAnUnreadableScriptInOneLineAndReadsStandardInput) {
  const std::filesystem::path dir = OutputDir();
  std::filesystem::create_directories(dir);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::string piped = "dump piped.json\n";
  const std::string dashed = "dump dashed.json\n";
  // A script path is given to the executable together with what stands behind its standard input.
  // The two accepted scripts dump under different names, so the files found at the end show that
  // both the path and the dash were read from the pipe.
  struct {
    std::string script;
    const std::string* input;  // through a pipe; none: /dev/null
    int code;
    std::string errors;
  } cases[] = {
      {dir.string(), nullptr, 2, dir.string() + ": cannot read the script: Is a directory\n"},
      {"/dev/zero", nullptr, 2, "/dev/zero: cannot read the script: it is a device, not a file\n"},
      {(dir / "fifo").string(), nullptr, 2,
       (dir / "fifo").string() +
           ": cannot read the script: it is a named pipe, which is read only as standard input\n"},
      {"/dev/stdin", &piped, 0, "script ended\n"},
      {"-", &dashed, 0, "script ended\n"},
      {"-", nullptr, 2, "-: cannot read the script: standard input: it is a device, not a file\n"},
  };
  for (const auto& c : cases) {
    const ReplayRun run = RunReplayOn(c.script, dir, c.input);
    EXPECT_EQ(run.exitCode, c.code) << c.script;
    EXPECT_EQ(run.errors, c.errors) << c.script;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "piped.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "dashed.json"));
}

// --help and --version are answered, not taken for scripts; a wrong command line names what
// is wrong in one line before the usage.
TEST_F(Replay, TheExecutableAnswersHelpAndVersionAndNamesAWrongArgument) {
  const std::filesystem::path dir = OutputDir();
  std::filesystem::create_directories(dir);
  // Splits at blanks, so an argument cannot contain one, and an empty string runs the executable
  // with no arguments at all. Exit code, output and errors come back together for the caller to
  // unpack.
  auto run = [&dir](const std::string& arguments) {
    std::vector<std::string> words;
    std::istringstream in(arguments);
    for (std::string word; in >> word;) words.push_back(word);
    const ReplayRun run = RunReplayWith(words, dir);
    return std::make_tuple(run.exitCode, run.out, run.errors);
  };
  auto [helpCode, help, helpErrors] = run("--help");
  EXPECT_EQ(helpCode, 0) << helpErrors;
  for (const char* word : {"usage: talvorin-replay SCRIPT [OUTDIR]", "snap FILE", "dump FILE", "idle N"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  auto [versionCode, version, versionErrors] = run("--version");
  EXPECT_EQ(versionCode, 0) << versionErrors;
  // Only the first line is compared exactly; the licence is looked for anywhere in the text.
  EXPECT_EQ(version.substr(0, version.find('\n') + 1),
            std::string("talvorin-replay ") + TALVORIN_VERSION + "\n");
  EXPECT_NE(version.find("GPL-2.0-or-later"), std::string::npos) << version;

  const struct {
    const char* arguments;
    const char* said;
  } wrong[] = {
      {"", "no script given"},
      {"--bogus", "unknown option '--bogus'"},
      {"s.txt --help", "unknown option '--help'"},
      {"a b c", "unexpected argument 'c'"},
  };
  for (const auto& w : wrong) {
    // The usage after a mistake belongs on standard error with code 2, and standard output stays
    // empty, unlike the help that was asked for.
    auto [code, out, err] = run(w.arguments);
    EXPECT_EQ(code, 2) << w.arguments;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, std::string("talvorin-replay: ") + w.said +
                       "\nusage: talvorin-replay SCRIPT [OUTDIR]\n"
                       "       talvorin-replay --help | --version\n");
  }
}
