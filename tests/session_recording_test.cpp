// The window's played and recorded sessions against the replay's timeline, checked on the
// replay without a window.
#include "platform/window/session_recording.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform_core.h"
#include "platform/replay/replay.h"
#include "platform/script/script_player.h"
#include "test_support.h"

namespace {

// A program as the timeline sees it: a poll of some kind, after which it may read one byte of
// the keyboard buffer.
struct ProgramPoll {
  PollKind kind;
  bool reads;
};

// count polls of random kinds, the first readsFirst of them keyboard reads; a keyboard read
// takes a byte, except from deafFrom to deafTo, where the program reads nothing (a key it
// never takes).
std::vector<ProgramPoll> ProgramPolls(int count, unsigned seed, int deafFrom = -1, int deafTo = -1,
                                      int readsFirst = 0) {
  std::mt19937 random(seed);
  std::vector<ProgramPoll> polls;
  for (int i = 0; i < count; ++i) {
    unsigned pick = random() % 10;
    PollKind kind = pick < 4 ? PollKind::keyTest : pick < 7 ? PollKind::keyRead : PollKind::mouseRead;
    if (i < readsFirst) kind = PollKind::keyRead;
    polls.push_back({kind, kind == PollKind::keyRead && !(i >= deafFrom && i < deafTo)});
  }
  return polls;
}

// What the program sees of its input after a poll: the waiting keys and the mouse.
std::string SeenInput() {
  std::string keys;
  for (uint8_t code : platform.keys) keys += std::to_string(code) + " ";
  return "keys [" + keys + "] mouse " + std::to_string(platform.mouse.x) + "," +
         std::to_string(platform.mouse.y) + "," + std::to_string(platform.mouse.buttons);
}

std::string Seen() { return SeenInput() + " memory " + std::to_string(platform.memoryLimit); }

void AfterPoll(const ProgramPoll& poll, std::vector<std::string>& trace) {
  trace.push_back(Seen());
  if (poll.reads && !platform.keys.empty()) platform.keys.pop_front();
}

// The replay's polls, up to the poll that would end it.
std::vector<std::string> ReplayTrace(const std::vector<ProgramPoll>& polls, size_t count) {
  std::vector<std::string> trace;
  for (size_t i = 0; i < count; ++i) {
    PollInput(polls[i].kind);
    AfterPoll(polls[i], trace);
  }
  return trace;
}

std::filesystem::path SessionDir() {
  std::filesystem::path dir = std::filesystem::path(TEST_OUTPUT_DIR) / "sessions" /
                              testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

// The window's player performs every step at the poll where the replay would, and its script
// ends where the replay's would; a step that the window paces is one that gives input.
TEST(PlayedSessionDeathTest, GivesEachStepAtTheReplaysPollAndEndsWhereItEnds) {
  struct {
    const char* script;
    int deafFrom, deafTo;
  } cases[] = {
      {"key a\ntext bc d\nmove 5 6\nidle 3\nclick 7 8\nmemory 5000\nkey F2 2\nsnap s.png\n"
       "dump d.json\nkey Enter\nrelease 9 9\nidle 2\n", -1, -1},
      {"nomouse\nkey x\nclick 1 1\nmove 2 2\nkey Esc\n", -1, -1},
      // A key the program leaves unread holds the next step back for 10,000 polls only.
      {"key a\nkey b\npress 3 4\nkey c\n", 0, 25000},
  };
  const std::filesystem::path dir = SessionDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<ProgramPoll> polls = ProgramPolls(30000, 7, c.deafFrom, c.deafTo);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << c.script;
    StartReplayGraphics();
    std::string error;
    ASSERT_TRUE(StartPlaying((dir / "script.txt").string(), error)) << error;
    std::vector<std::string> played;
    size_t end = 0;
    for (; end < polls.size(); ++end) {
      const std::string before = SeenInput();
      const bool due = PlayStepDue(polls[end].kind);
      PlayPoll(polls[end].kind);
      if (!Playing()) break;
      EXPECT_EQ(due, SeenInput() != before) << "poll " << end;
      AfterPoll(polls[end], played);
    }
    ASSERT_FALSE(Playing()) << "the script did not end";
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png")) << "a demonstration writes no files";

    StartReplayGraphics();
    ASSERT_TRUE(LoadReplayScript((dir / "script.txt").string(), dir.string(), error)) << error;
    EXPECT_EQ(ReplayTrace(polls, end), played);
    EXPECT_EQ(std::filesystem::exists(dir / "s.png"),
              std::string(c.script).find("snap s.png") != std::string::npos);
    EXPECT_EXIT(
        {
          ReplayTrace(polls, 0);
          PollInput(polls[end].kind);
          std::exit(1);
        },
        testing::ExitedWithCode(0), "^script ended\n$");
    UnloadReplayScript();
  }
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the user does before a poll, as the window hands it to the recorder.
struct UserInput {
  enum { key, motion, button } what;
  int a;  // key: the code; mouse: x
  int b;  // key: 1 for extended; mouse: y
  bool down = false;
};

}  // namespace

// A session recorded as the window records it replays to the same input at every poll: keys
// typed faster than the program reads them, a key it never reads, clicks while it reads only
// the keyboard, more text than a line of a script holds, and a wait longer than an idle line.
// A window closed while the program handles a key ends at its next poll, and so does the
// replay.
TEST(RecordedSessionDeathTest, ReplaysToTheSameInputAtEveryPollAndEndsWhereTheWindowEnded) {
  struct Case {
    const char* name;
    int polls;
    int deafFrom, deafTo;
    int readsFirst;
    std::vector<std::pair<int, UserInput>> input;  // at the poll of that index
    bool closedMidKey = false;  // the window closes while the last key given is handled
  };
  std::vector<Case> cases = {
      {"keys and the mouse", 3000, -1, -1, 0, {}},
      {"a key never read", 40000, 100, 30000, 0, {}},
      {"closed while a key is handled", 700, -1, -1, 700, {}, true},
      {"a long text and a long wait", 260000, -1, -1, 3000, {}},
  };
  std::mt19937 random(11);
  const int named[] = {13, 27, 9, 8, 32, 'a', 'Z', '5', '#', '~'};
  for (int i = 0; i < 400; ++i) {
    int poll = static_cast<int>(random() % 2900);
    switch (random() % 5) {
      case 0: cases[0].input.push_back({poll, {UserInput::key, 59 + int(random() % 10), 1}}); break;
      case 1: cases[0].input.push_back({poll, {UserInput::key, named[random() % 10], 0}}); break;
      case 2: cases[0].input.push_back({poll, {UserInput::key, 1 + int(random() % 26), 0}}); break;
      case 3:
        cases[0].input.push_back({poll, {UserInput::motion, int(random() % 640), int(random() % 350)}});
        break;
      default:
        cases[0].input.push_back(
            {poll, {UserInput::button, int(random() % 640), int(random() % 350), random() % 2 == 0}});
    }
  }
  for (int i = 0; i < 20; ++i) cases[1].input.push_back({50 + 2000 * i, {UserInput::key, 'k', 0}});
  cases[1].input.push_back({35000, {UserInput::button, 5, 6, true}});
  // A key before every poll, and every poll a read: the last poll gives one too.
  for (int i = 0; i < 700; ++i)
    cases[2].input.push_back({i, {UserInput::key, i % 7 == 0 ? 13 : 'a' + i % 26, 0}});
  for (int i = 0; i < 2000; ++i) cases[3].input.push_back({i, {UserInput::key, 'a' + i % 26, 0}});
  cases[3].input.push_back({250000, {UserInput::key, 27, 0}});

  const std::filesystem::path dir = SessionDir();
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::stable_sort(c.input.begin(), c.input.end(),
                     [](const auto& p, const auto& q) { return p.first < q.first; });
    const std::vector<ProgramPoll> polls = ProgramPolls(c.polls, 3, c.deafFrom, c.deafTo, c.readsFirst);
    const std::string path = (dir / "session.txt").string();
    StartReplayGraphics();
    std::string error;
    ASSERT_TRUE(StartRecording(path, error)) << error;
    std::vector<std::string> recorded;
    size_t next = 0;
    for (const ProgramPoll& poll : polls) {
      for (; next < c.input.size() && c.input[next].first == static_cast<int>(recorded.size()); ++next) {
        const UserInput& in = c.input[next].second;
        if (in.what == UserInput::key) RecordKeyPress(in.a, in.b != 0);
        if (in.what == UserInput::motion) RecordMouseMotion(in.a, in.b);
        if (in.what == UserInput::button) RecordMouseButtons(in.down, in.a, in.b);
      }
      RecordPoll(poll.kind);
      AfterPoll(poll, recorded);
    }
    if (c.closedMidKey) {
      ASSERT_TRUE(platform.keys.empty()) << "the last key given was read";
      RecordClosedBetweenPolls();
    }
    EXPECT_TRUE(FinishRecording());
    const std::string script = ReadTextFile(path);
    EXPECT_NE(script.find("\nkey "), std::string::npos);
    EXPECT_EQ(script.find("\n# the window was closed while the program was busy") != std::string::npos,
              c.closedMidKey);

    StartReplayGraphics();
    ASSERT_TRUE(LoadReplayScript(path, dir.string(), error)) << error;
    const std::vector<std::string> replayed = ReplayTrace(polls, polls.size());
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
      ASSERT_EQ(replayed[i], recorded[i]) << "poll " << i;
    // The replay ends at the next poll, where the window ended.
    if (c.closedMidKey) {
      EXPECT_EXIT(
          {
            PollInput(PollKind::keyRead);
            std::exit(1);
          },
          testing::ExitedWithCode(0), "^script ended\n$");
    }
    UnloadReplayScript();
  }
  const std::string last = ReadTextFile((dir / "session.txt").string());
  EXPECT_NE(last.find("\nidle 100000\n"), std::string::npos) << "a wait longer than a line";
  size_t longest = 0;
  for (const std::string& line : Lines(last))
    if (line.rfind("text ", 0) == 0) longest = std::max(longest, line.size());
  EXPECT_EQ(longest, 1000u) << "a text longer than a line goes on the next";
}

// A size limit stands in for a full disk: the first write that fails ends the recording,
// says so for the window's note, hands the program the keys it held back, and leaves the
// file of that name as it was, with nothing beside it.
TEST(RecordedSession, AWriteThatFailsEndsTheRecordingAndLeavesTheOldFile) {
  const std::filesystem::path dir = SessionDir();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "session.txt") << "old";
  StartReplayGraphics();
  std::string error;
  ASSERT_TRUE(StartRecording((dir / "session.txt").string(), error)) << error;
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string typed = "abcdefghijklmnopqrstuvwxyz";
  for (char c : typed) RecordKeyPress(c, false);
  RecordKeyPress(59, true);
  // The program reads each key it is given; idle polls between make the script's lines.
  std::string keys;
  for (int i = 0; i < 100 && Recording(); ++i) {
    RecordPoll(i % 3 == 0 ? PollKind::keyRead : PollKind::mouseRead);
    if (!platform.keys.empty()) {
      keys += static_cast<char>(platform.keys.front());
      platform.keys.pop_front();
    }
  }
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(Recording());
  const std::string path = (dir / "session.txt").string();
  EXPECT_EQ(TakeSessionNote(), "Recording stopped: cannot write " + path + ": File too large");
  EXPECT_EQ(TakeSessionNote(), "") << "said once";
  EXPECT_FALSE(FinishRecording());
  // Every key reached the program, in order, those given before the failure first.
  keys.append(platform.keys.begin(), platform.keys.end());
  EXPECT_EQ(keys, typed + std::string("\0;", 2));
  EXPECT_EQ(ReadTextFile(path), "old");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"session.txt"});
  StartReplayGraphics();
}
