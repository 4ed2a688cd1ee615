// The window as a user drives it, under Xvfb with a window manager and xdotool: sessions
// recorded and replayed, F12's files, full screen, playing and taking over; the command line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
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
// recorded replays headless to the same state and the same picture, and the CSV holds the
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

// ---- The command line, and the start without a display ------------------------------------

TEST(WindowCommandLine, HelpVersionAndUsage) {
  const std::string program = WINDOW_EXECUTABLE;
  int status = -1;
  std::string help = Shell(program + " --help", &status);
  EXPECT_EQ(status, 0);
  for (const char* option : {"--scale", "--save-dir", "--record", "--play", "--speed",
                             "--dump-at-exit", "--version", "F11", "F12"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(Shell(program + " --version", &status), std::string("talvorin ") + TALVORIN_VERSION + "\n");
  EXPECT_EQ(status, 0);
  const char* wrong[] = {"--bogus", "--scale", "--scale 0", "--scale 1.5", "--scale 9",
                         "--speed 2", "--play a --record b", "--play x --speed 0", "extra"};
  for (const char* options : wrong) {
    std::string err = Shell(program + " " + options + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 2) << options;
    EXPECT_EQ(err.substr(0, 7), "usage: ") << options;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << options;
  }
  std::string err = Shell(program + " --record /nonexistent/folder/s.txt 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("cannot write /nonexistent/folder/s.txt"), std::string::npos) << err;
  err = Shell(program + " --play /nonexistent/s.txt 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "talvorin: /nonexistent/s.txt: cannot read the script: No such file or directory\n");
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
