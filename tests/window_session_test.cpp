// The window as a user drives it, under Xvfb with a window manager and xdotool: sessions
// recorded and replayed, F12's files, full screen, playing and taking over.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "png_reading.h"
#include "replay_run.h"
#include "screen_script.h"
#include "test_support.h"
#include "xvfb_session.h"

namespace fs = std::filesystem;

namespace {

class WindowSession : public testing::Test {
 protected:
  // A virtual screen of 1280 x 720 with a window manager for each test, its output kept in
  // the test's folder.
  void SetUp() override {
    dir = FreshTestOutputDir();
    ASSERT_TRUE(StartXServer(x, dir, "1280x720x24", true));
  }

  void TearDown() override {
    StopProcess(program);
    EndXServer(x, HasFailure());
  }

  testing::AssertionResult Start(const std::vector<std::string>& options) {
    StartProgram(program, x, options, {}, dir);
    return WaitForWindow(program, x, "--name '^TALVORIN$'", window);
  }

  void Send(const std::string& args) { Xdo(x, args); }
  void Key(const std::string& keys) { Send("key --window " + window + " " + keys); }

  std::string Geometry() { return Xdo(x, "getwindowgeometry " + window); }

  // Waits for a state of the program, which must not end meanwhile.
  testing::AssertionResult Reaches(const std::function<bool()>& state) {
    if (WaitFor(state, &program)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the state was not reached: " << ProcessReport(program);
  }

  // The program's exit code once it has ended; -1 if it did not end by itself.
  int Ended() {
    if (!WaitFor([&] { return ProcessEnded(program); })) {
      ADD_FAILURE() << "the program did not end: " << ProcessReport(program);
      return -1;
    }
    return WIFEXITED(program.status) ? WEXITSTATUS(program.status) : -1;
  }

  // The recording as written so far: under a temporary name beside session.txt while the
  // session runs, under its own once the session has ended whole.
  std::string Recorded() const {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".talvorin-", 0) == 0 && entry.path().extension() == ".part")
        return ReadTextFile(entry.path().string());
    }
    return ReadTextFile((dir / "session.txt").string());
  }
  testing::AssertionResult RecordedAfter(const std::string& line, size_t& from) {
    return Reaches([&] {
      size_t at = Recorded().find(line + "\n", from);
      if (at == std::string::npos) return false;
      from = at + line.size();
      return true;
    });
  }

  fs::path dir;
  XServer x;
  Process program;
  std::string window;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

fs::path OnlyFile(const fs::path& folder, const std::string& extension) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) return entry.path();
  return {};
}

// The n-th entry of one of a dump's arrays.
double DumpArrayEntry(const std::string& dump, const std::string& name, int n) {
  std::string array = dump.substr(dump.find("\"" + name + "\": [") + name.size() + 5);
  return std::stod(Split(array.substr(0, array.find(']')), ',')[n]);
}

}  // namespace

// A run in the window, stopped with Esc, the screen saved with F12, and the window destroyed
// by another client: the program ends with 0 and nothing on standard error, the script it
// recorded plays in the replay to the same state and the same picture, and the CSV holds the
// traced histories with the clock of each sample.
TEST_F(WindowSession, ARecordedSessionReplaysToTheWindowsStateAndF12SavesItsScreenAndHistories) {
  ASSERT_TRUE(Start({"--record", (dir / "session.txt").string(), "--save-dir",
                     (dir / "saved").string(), "--dump-at-exit", (dir / "window.json").string()}));
  size_t from = 0;
  Key("g");
  ASSERT_TRUE(RecordedAfter("key g", from));
  Key("Return");
  ASSERT_TRUE(RecordedAfter("key Enter", from));
  Key("Escape");
  ASSERT_TRUE(RecordedAfter("key Esc", from));
  // A mouse step is given at a mouse read: the run menu is then up, the screen at rest.
  Send("mousemove --window " + window + " 480 500");
  ASSERT_TRUE(Reaches([&] { return Recorded().find("\nmove ", from) != std::string::npos; }));
  Key("F12");
  ASSERT_TRUE(Reaches([&] {
    return fs::exists(dir / "saved") && !OnlyFile(dir / "saved", ".png").empty() &&
           !OnlyFile(dir / "saved", ".csv").empty();
  }));
  Send("windowclose " + window);
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadTextFile((dir / "stderr.txt").string()), "");

  std::ofstream(dir / "session.txt", std::ios::app) << "snap replay.png\ndump replay.json\n";
  EXPECT_EQ(RunReplayOn((dir / "session.txt").string(), dir).exitCode, 0);
  const std::string dump = ReadTextFile((dir / "window.json").string());
  ASSERT_NE(dump, "");
  EXPECT_EQ(ReadTextFile((dir / "replay.json").string()), dump);

  IndexedImage saved, replayed;
  std::string error;
  const fs::path png = OnlyFile(dir / "saved", ".png");
  ASSERT_TRUE(ReadIndexedPng(png.string(), saved, error)) << error;
  ASSERT_TRUE(ReadIndexedPng((dir / "replay.png").string(), replayed, error)) << error;
  EXPECT_EQ(saved.pixels, replayed.pixels);
  EXPECT_EQ(png.filename().string().substr(0, 9), "talvorin-");
  EXPECT_EQ(png.filename().string().size(), std::string("talvorin-2026-12-22-101502.png").size());

  // The default traces: y of masses 2 and 10; the last sample is the state the run ended in.
  std::vector<std::string> rows = Lines(ReadTextFile(OnlyFile(dir / "saved", ".csv").string()));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "time (s),y of mass 2 (mm),y of mass 10 (mm)");
  EXPECT_EQ(static_cast<int>(rows.size()) - 1, std::stoi(JsonField(dump, "sampleCount")));
  std::vector<std::string> last = Split(rows.back(), ',');
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(std::stod(last[0]), std::stod(JsonField(dump, "time")));
  EXPECT_EQ(std::stod(last[1]), DumpArrayEntry(dump, "y", 2));
  EXPECT_EQ(std::stod(last[2]), DumpArrayEntry(dump, "y", 10));
  EXPECT_EQ(Split(rows[1], ',')[0], "0");
}

// Full screen by F11 and back by Alt+Enter: the window fills the screen, a click lands on the
// menu item under the pointer in the letterboxed picture, and Alt+Enter is not Enter.
TEST_F(WindowSession, FullScreenOnAndOffWithClicksLandingOnMenuItems) {
  ASSERT_TRUE(Start({"--record", (dir / "session.txt").string(), "--dump-at-exit",
                     (dir / "window.json").string()}));
  const std::string windowed = Geometry();
  Key("F11");
  ASSERT_TRUE(Reaches([&] { return Geometry().find("Geometry: 1280x720") != std::string::npos; }));
  // "Quit" is centred on screen pixel (400, 12): in a 1280 x 720 screen the picture is
  // 960 x 720 from x 160, 1.5 window pixels a screen pixel across and 720/350 down.
  Send("mousemove --window " + window + " 760 25 click 1");
  size_t from = 0;
  ASSERT_TRUE(RecordedAfter("press 400 12", from));
  ASSERT_TRUE(RecordedAfter("release 400 12", from));
  Key("alt+Return");
  ASSERT_TRUE(Reaches([&] { return Geometry() == windowed; }));
  // The options screen that the start shows once still waits: Alt+Enter did not accept it.
  EXPECT_EQ(Recorded().find("key Enter"), std::string::npos);
  // In the window of 960 x 720 the options screen's Enter is a key again; then the program
  // quits, as the click chose.
  Key("Return");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(JsonField(ReadTextFile((dir / "window.json").string()), "mainChoice"), "5");
}

// A script played at a human pace reaches the run display; a key of the user takes over, and
// the user's keys then stop the run and quit, while the script itself would idle for 900,000 polls.
TEST_F(WindowSession, APlayedScriptRunsUntilTheUserTakesOver) {
  std::string demo = "key g\nkey Enter\n";
  for (int i = 0; i < 9; ++i) demo += "idle 100000\n";
  std::ofstream(dir / "demo.txt") << demo;
  ASSERT_TRUE(Start({"--play", (dir / "demo.txt").string(), "--speed", "4", "--save-dir",
                     (dir / "saved").string(), "--dump-at-exit", (dir / "window.json").string()}));
  // F12 is the window's own key: it does not stop the playing, and its CSV shows the run.
  ASSERT_TRUE(Reaches([&] {
    Key("F12");
    return fs::exists(dir / "saved") && !OnlyFile(dir / "saved", ".csv").empty();
  }));
  Key("x");
  Key("Escape");
  Key("m");
  Key("q");
  EXPECT_EQ(Ended(), 0);
  const std::string dump = ReadTextFile((dir / "window.json").string());
  EXPECT_EQ(JsonField(dump, "mainChoice"), "5");
  EXPECT_GT(std::stod(JsonField(dump, "time")), 0);
}

// Closed while the program handles a key (the beeps of a refused screen), the window ends at
// the program's next poll, with the key handled: its dump at exit is the state that the
// replay of its recording ends in, and the recording says how it ended.
TEST_F(WindowSession, ClosedWhileAKeyIsHandledTheRecordingReplaysToWhereTheWindowEnded) {
  ASSERT_TRUE(Start({"--record", (dir / "session.txt").string(), "--dump-at-exit",
                     (dir / "window.json").string()}));
  size_t from = 0;
  Key("s");
  Key("Return");  // the options screen comes once first
  ASSERT_TRUE(RecordedAfter("key Enter", from));
  // Letters in every field of the data screen: each is reported with a beep when the screen
  // is read, and the number of masses read as 0 is refused with another.
  for (int field = 0; field < 7; ++field) Key("x Tab");
  ASSERT_TRUE(RecordedAfter("key Tab", from));
  // Given to the program, Enter is written at once; its beeps take seconds.
  Key("Return");
  ASSERT_TRUE(RecordedAfter("key Enter", from));
  Send("windowclose " + window);
  EXPECT_EQ(Ended(), 0);
  const std::string recorded = Recorded();
  EXPECT_NE(recorded.find("\n# the window was closed while the program was busy"),
            std::string::npos)
      << recorded;

  std::ofstream(dir / "session.txt", std::ios::app) << "dump replay.json\n";
  EXPECT_EQ(RunReplayOn((dir / "session.txt").string(), dir).exitCode, 0);
  const std::string dump = ReadTextFile((dir / "window.json").string());
  ASSERT_NE(dump, "");
  EXPECT_GT(std::stoi(JsonField(dump, "beeps")), 7) << "every field and the refusal beeped";
  EXPECT_EQ(ReadTextFile((dir / "replay.json").string()), dump);
}

// A size limit stands in for a full disk: the recording's first write that fails is said at
// once, the session goes on unrecorded, the dump at exit fails too, and the program ends with
// exit code 3; the file of the recording's name is as it was, and nothing is left beside it.
TEST_F(WindowSession, WritesThatFailAreSaidAndTheExitCodeIsNotZero) {
  std::ofstream(dir / "session.txt") << "old";
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 1000;  // more than standard error takes, less than the dump
  setrlimit(RLIMIT_FSIZE, &small);
  StartProgram(program, x,
               {"--record", (dir / "session.txt").string(), "--dump-at-exit",
                (dir / "window.json").string()},
               {}, dir);
  setrlimit(RLIMIT_FSIZE, &before);
  ASSERT_TRUE(WaitForWindow(program, x, "--name '^TALVORIN$'", window));
  const std::string session = (dir / "session.txt").string();
  const std::string stopped =
      "talvorin: cannot write " + session + ": File too large; the session is not recorded\n";
  // Each move of the pointer a line of the recording, until one does not fit.
  int step = 0;
  ASSERT_TRUE(Reaches([&] {
    ++step;
    Send("mousemove --window " + window + " " + std::to_string(100 + step % 400) + " " +
         std::to_string(100 + step % 7));
    return ReadTextFile((dir / "stderr.txt").string()) == stopped;
  }));
  // The session goes on: the options screen comes once, then Quit.
  Key("q");
  Key("Return");
  EXPECT_EQ(Ended(), 3);
  EXPECT_EQ(ReadTextFile((dir / "stderr.txt").string()),
            stopped + "talvorin: cannot write " + (dir / "window.json").string() +
                ": File too large\n");
  EXPECT_EQ(ReadTextFile(session), "old");
  EXPECT_FALSE(fs::exists(dir / "window.json"));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// A click of the user takes over from a script as a key does, and is not the program's: the
// click on "Quit" leaves the program running, and the user's keys that follow reach it.
TEST_F(WindowSession, AClickTakesOverFromAPlayedScriptAndIsNotPassedOn) {
  std::string demo;
  for (int i = 0; i < 9; ++i) demo += "idle 100000\n";
  std::ofstream(dir / "demo.txt") << demo;
  ASSERT_TRUE(Start({"--play", (dir / "demo.txt").string(), "--dump-at-exit",
                     (dir / "window.json").string()}));
  // "Quit" is centred on screen pixel (400, 12): in the window of 960 x 720, 1.5 window pixels
  // a screen pixel across and 720/350 down.
  Send("mousemove --window " + window + " 600 25 click 1");
  Key("g");
  Key("Return");
  Key("Escape");
  Key("m");
  Key("q");
  ASSERT_EQ(Ended(), 0);
  const std::string dump = ReadTextFile((dir / "window.json").string());
  EXPECT_EQ(JsonField(dump, "mainChoice"), "5");
  EXPECT_GT(std::stod(JsonField(dump, "time")), 0) << "the run never started";
}

// Alt and a letter is a scan code (here one that a script cannot name, so the recording says
// it was left out); the letter that the window's text input also sends for it is not typed.
TEST_F(WindowSession, AltAndALetterGiveTheirScanCodeAndNotTheLetter) {
  ASSERT_TRUE(Start({"--record", (dir / "session.txt").string()}));
  size_t from = 0;
  Key("alt+x");
  ASSERT_TRUE(RecordedAfter("# a key the script cannot name was left out: 0 45", from));
  Key("Right");
  ASSERT_TRUE(RecordedAfter("key Right", from));
  const std::string recorded = Recorded();
  EXPECT_EQ(recorded.find("key x"), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find("text "), std::string::npos) << recorded;
}

// Values set on the command line: the one taken stands, the one refused is said over the
// start-up screen until a key, with its beep, and the default stands; a recording starts with
// them, so that the replay reaches the same state.
TEST_F(WindowSession, SetUpsOnTheCommandLineAreTakenOrRefusedAndRecorded) {
  ASSERT_TRUE(Start({"--set", "N=12", "--set", "every=0", "--record",
                     (dir / "session.txt").string(), "--dump-at-exit",
                     (dir / "window.json").string()}));
  size_t from = 0;
  Key("Return");
  ASSERT_TRUE(RecordedAfter("key Enter", from));
  Send("windowclose " + window);
  EXPECT_EQ(Ended(), 0);
  const std::string dump = ReadTextFile((dir / "window.json").string());
  EXPECT_EQ(JsonField(dump, "N"), "12");
  EXPECT_EQ(JsonField(dump, "displayEvery"), "10");
  EXPECT_EQ(JsonField(dump, "beeps"), "1");
  const std::vector<std::string> recorded = Lines(Recorded());
  ASSERT_GE(recorded.size(), 3u);
  EXPECT_EQ(recorded[1], "set N 12");
  EXPECT_EQ(recorded[2], "set every 0");

  std::ofstream(dir / "session.txt", std::ios::app) << "dump replay.json\n";
  EXPECT_EQ(RunReplayOn((dir / "session.txt").string(), dir).exitCode, 0);
  EXPECT_EQ(ReadTextFile((dir / "replay.json").string()), dump);
}
