// The window as a user drives it, under Xvfb with a window manager and xdotool: sessions
// recorded and replayed, F12's files, full screen, playing and taking over; the command line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_image.h"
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
  int status = -1;
  Shell(std::string(REPLAY_EXECUTABLE) + " " + (dir / "session.txt").string() + " " +
          dir.string() + " 2>/dev/null",
      &status);
  EXPECT_EQ(status, 0);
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
  int status = -1;
  Shell(std::string(REPLAY_EXECUTABLE) + " " + (dir / "session.txt").string() + " " +
            dir.string() + " 2>/dev/null",
        &status);
  EXPECT_EQ(status, 0);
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
  int status = -1;
  Shell(std::string(REPLAY_EXECUTABLE) + " " + (dir / "session.txt").string() + " " +
            dir.string() + " 2>/dev/null",
        &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadTextFile((dir / "replay.json").string()), dump);
}

// ---- The command line, and the start without a display ------------------------------------

TEST(WindowCommandLine, SetTakesANameOfTheScreensAndAValue) {
  const std::string program = WINDOW_EXECUTABLE;
  int status = -1;
  EXPECT_NE(Shell(program + " --help", &status).find("--set NAME=VALUE"), std::string::npos);
  const struct {
    const char* options;
    const char* said;
  } wrong[] = {
      {"--set colour=red", "--set: no setting is named 'colour'"},
      {"--set N", "--set takes NAME=VALUE, not 'N'"},
      {"--set", "--set needs a value"},
      {"--set \"$(printf 'N=1\\t2')\"", "--set N: a character that is not printable"},
  };
  for (const auto& w : wrong) {
    std::string err = Shell(program + " " + w.options + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 2) << w.options;
    EXPECT_EQ(err.substr(0, err.find('\n')), std::string("talvorin: ") + w.said);
    EXPECT_EQ(err.substr(err.find('\n') + 1, 7), "usage: ") << err;
  }
}

TEST(WindowCommandLine, HelpVersionAndUsage) {
  const std::string program = WINDOW_EXECUTABLE;
  int status = -1;
  std::string help = Shell(program + " --help", &status);
  EXPECT_EQ(status, 0);
  for (const char* option : {"--scale", "--save-dir", "--record", "--play", "--speed",
                             "--dump-at-exit", "--version", "F11", "F12"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  const std::string version = Shell(program + " --version", &status);
  EXPECT_EQ(version.substr(0, version.find('\n') + 1), std::string("talvorin ") + TALVORIN_VERSION + "\n");
  EXPECT_NE(version.find("GPL-2.0-or-later"), std::string::npos) << version;
  EXPECT_EQ(status, 0);
  // Each wrong command line: one line that names what is wrong, then the usage.
  const struct {
    const char* options;
    const char* said;
  } wrong[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--scale", "--scale needs a value"},
      {"--scale 0", "--scale takes a whole number from 1 to 8, not '0'"},
      {"--scale 1.5", "--scale takes a whole number from 1 to 8, not '1.5'"},
      {"--scale 9", "--scale takes a whole number from 1 to 8, not '9'"},
      {"--speed 2", "--speed goes only with --play"},
      {"--play a --record b", "--record and --play cannot go together"},
      {"--play x --speed 0", "--speed takes a number from 0.1 to 10, not '0'"},
      {"extra", "unexpected argument 'extra'"},
  };
  for (const auto& w : wrong) {
    std::string err = Shell(program + " " + w.options + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 2) << w.options;
    const size_t end = err.find('\n');
    EXPECT_EQ(err.substr(0, end), std::string("talvorin: ") + w.said);
    EXPECT_EQ(err.substr(end + 1, 7), "usage: ") << err;
    EXPECT_EQ(err.find('\n', end + 1), err.size() - 1) << err;
  }
  std::string err = Shell(program + " --play /nonexistent/s.txt 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "talvorin: /nonexistent/s.txt: cannot read the script: No such file or directory\n");
}

// The files written at the end are refused at the start, before any window opens: in a
// folder that is not there, or a folder themselves.
TEST(WindowCommandLine, FilesToWriteAreCheckedAtStart) {
  const std::string program = WINDOW_EXECUTABLE;
  const fs::path dir = FreshTestOutputDir();
  std::ofstream(dir / "plain") << "x";
  const struct {
    std::string options;
    std::string said;
  } cases[] = {
      {"--dump-at-exit /nonexistent/folder/d.json",
       "cannot write /nonexistent/folder/d.json: no folder /nonexistent/folder"},
      {"--record /nonexistent/folder/s.txt",
       "cannot write /nonexistent/folder/s.txt: no folder /nonexistent/folder"},
      {"--dump-at-exit " + dir.string(), "cannot write " + dir.string() + ": it is a folder"},
      {"--record " + (dir / "plain" / "s.txt").string(),
       "cannot write " + (dir / "plain" / "s.txt").string() + ": " + (dir / "plain").string() +
           " is not a folder"},
  };
  for (const auto& c : cases) {
    int status = -1;
    // No display: a check made only when the window opens would say "Graphics Error".
    std::string err = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + program + " " + c.options +
                                " 2>&1 >/dev/null </dev/null",
                            &status);
    EXPECT_EQ(status, 2) << c.options;
    EXPECT_EQ(err, "talvorin: " + c.said + "\n");
  }
}

// And when the folders take them: nothing is written through a link or over what is not a
// writable regular file, no pipe is waited on, and no two of the recording, the dump and the
// played script are one file.
TEST(WindowCommandLine, TheSessionsFilesAreNeitherLinksNorPipesNorReadOnlyNorOneFile) {
  const fs::path dir = FreshTestOutputDir();
  fs::create_directories(dir / "outside");
  std::ofstream(dir / "outside" / "precious.txt") << "precious";
  fs::create_symlink(dir / "outside" / "precious.txt", dir / "link.txt");
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  std::ofstream(dir / "readonly.txt") << "kept";
  fs::permissions(dir / "readonly.txt", fs::perms::owner_read);
  std::ofstream(dir / "demo.txt") << "key q\n";
  const std::string d = dir.string() + "/";
  struct {
    std::string options;
    std::string error;
  } cases[] = {
      {"--record " + d + "link.txt",
       "cannot write " + d + "link.txt: it is a symbolic link, which is not followed"},
      {"--record " + d + "fifo.txt", "cannot write " + d + "fifo.txt: it is not a regular file"},
      {"--record " + d + "readonly.txt", "cannot write " + d + "readonly.txt: it is read-only"},
      {"--record " + d + "outside", "cannot write " + d + "outside: it is a folder"},
      {"--dump-at-exit " + d + "link.txt",
       "cannot write " + d + "link.txt: it is a symbolic link, which is not followed"},
      {"--dump-at-exit " + d + "fifo.txt",
       "cannot write " + d + "fifo.txt: it is not a regular file"},
      {"--record " + d + "s.txt --dump-at-exit " + d + "s.txt",
       "--record and --dump-at-exit name the same file, " + d + "s.txt"},
      {"--record " + d + "s.txt --dump-at-exit " + d + "../" + dir.filename().string() + "/s.txt",
       "--record and --dump-at-exit name the same file, " + d + "../" + dir.filename().string() +
           "/s.txt"},
      {"--play " + d + "demo.txt --dump-at-exit " + d + "demo.txt",
       "--play and --dump-at-exit name the same file, " + d + "demo.txt"},
      {"--play " + d + "fifo.txt",
       d + "fifo.txt: cannot read the script: it is a named pipe, which is read only as "
           "standard input"},
  };
  for (const auto& c : cases) {
    int status = -1;
    const std::string err =
        Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(WINDOW_EXECUTABLE) + " " +
                  c.options + " 2>&1 >/dev/null </dev/null",
              &status);
    EXPECT_EQ(status, 2) << c.options;
    EXPECT_EQ(err, "talvorin: " + c.error + "\n") << c.options;
  }
  EXPECT_EQ(ReadTextFile((dir / "outside" / "precious.txt").string()), "precious");
  EXPECT_EQ(ReadTextFile((dir / "readonly.txt").string()), "kept");
  EXPECT_EQ(ReadTextFile((dir / "demo.txt").string()), "key q\n");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_FALSE(fs::exists(dir / "s.txt"));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// On a terminal the key after "Graphics Error: " is one key, read without Enter and not echoed.
TEST(WindowCommandLine, WithoutADisplayOneKeyOnTheTerminalEndsTheProgram) {
  int terminal = -1;
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"})
      unsetenv(name);
    execl(WINDOW_EXECUTABLE, WINDOW_EXECUTABLE, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  char buffer[256];
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  // The key goes in only once the program reads the terminal one key at a time, unechoed: a
  // key typed before that would be echoed and wait for Enter. The master reports the
  // terminal's modes as the program set them.
  ASSERT_TRUE(WaitFor([&] {
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
    termios modes;
    return seen.find("Graphics Error: ") != std::string::npos &&
           seen.find('\n') != std::string::npos && tcgetattr(terminal, &modes) == 0 &&
           (modes.c_lflag & (ICANON | ECHO)) == 0;
  })) << seen;
  ASSERT_EQ(write(terminal, "k", 1), 1);
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
  close(terminal);
  EXPECT_EQ(seen.find('k'), std::string::npos) << seen;
}
