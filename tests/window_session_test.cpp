// The window as a user drives it, under Xvfb with a window manager and xdotool: sessions
// recorded and replayed, F12's files, full screen, playing and taking over; the command line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_image.h"
#include "screen_script.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Waits are for a state, never for a time; this only keeps a broken run from hanging.
constexpr auto giveUp = std::chrono::seconds(120);

std::string Shell(const std::string& command, int* status = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  int s = pipe != nullptr ? pclose(pipe) : -1;
  if (status != nullptr) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

template <typename Condition>
bool WaitFor(Condition condition) {
  auto end = std::chrono::steady_clock::now() + giveUp;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& display,
            const std::string& errFile = "/dev/null") {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// A virtual screen of 1280 x 720 with a window manager, for the suite.
struct Display {
  pid_t server = 0;
  pid_t manager = 0;
  std::string name;
};

Display display;

class WindowSession : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    display.server = fork();
    if (display.server == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    ASSERT_GT(got, 0) << "Xvfb did not start";
    display.name = ":" + std::string(number).substr(0, std::string(number).find('\n'));
    display.manager = Spawn({"openbox"}, display.name);
    ASSERT_TRUE(WaitFor([] {
      return Shell("DISPLAY=" + display.name + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                 .find("window id") != std::string::npos;
    })) << "no window manager";
  }

  static void TearDownTestSuite() {
    for (pid_t pid : {display.manager, display.server}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    display = Display{};
  }

  void SetUp() override { dir = FreshTestOutputDir(); }

  void TearDown() override {
    if (program > 0) {
      kill(program, SIGKILL);
      waitpid(program, nullptr, 0);
    }
  }

  void Start(std::vector<std::string> options) {
    options.insert(options.begin(), WINDOW_EXECUTABLE);
    program = Spawn(options, display.name, (dir / "stderr.txt").string());
    ASSERT_TRUE(WaitFor([&] {
      window = Shell(Xdo("search --onlyvisible --name '^TALVORIN$'"));
      window = window.substr(0, window.find('\n'));
      return !window.empty();
    }));
  }

  std::string Xdo(const std::string& args) const {
    return "DISPLAY=" + display.name + " xdotool " + args + " 2>/dev/null";
  }

  void Send(const std::string& args) { Shell(Xdo(args)); }
  void Key(const std::string& keys) { Send("key --window " + window + " " + keys); }

  std::string Geometry() { return Shell(Xdo("getwindowgeometry " + window)); }

  // The program's exit code once it has ended.
  int Ended() {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(program, &status, WNOHANG) == program; });
    program = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Recorded() const { return ReadTextFile((dir / "session.txt").string()); }
  bool RecordedAfter(const std::string& line, size_t& from) {
    return WaitFor([&] {
      size_t at = Recorded().find(line + "\n", from);
      if (at == std::string::npos) return false;
      from = at + line.size();
      return true;
    });
  }

  fs::path dir;
  pid_t program = 0;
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
  Start({"--record", (dir / "session.txt").string(), "--save-dir", (dir / "saved").string(),
         "--dump-at-exit", (dir / "window.json").string()});
  size_t from = 0;
  Key("g");
  ASSERT_TRUE(RecordedAfter("key g", from));
  Key("Return");
  ASSERT_TRUE(RecordedAfter("key Enter", from));
  Key("Escape");
  ASSERT_TRUE(RecordedAfter("key Esc", from));
  // A mouse step is given at a mouse read: the run menu is then up, the screen at rest.
  Send("mousemove --window " + window + " 480 500");
  ASSERT_TRUE(WaitFor([&] { return Recorded().find("\nmove ", from) != std::string::npos; }));
  Key("F12");
  ASSERT_TRUE(WaitFor([&] {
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
  Start({"--record", (dir / "session.txt").string(), "--dump-at-exit",
         (dir / "window.json").string()});
  const std::string windowed = Geometry();
  Key("F11");
  ASSERT_TRUE(WaitFor([&] { return Geometry().find("Geometry: 1280x720") != std::string::npos; }));
  // "Quit" is centred on screen pixel (400, 12): in a 1280 x 720 screen the picture is
  // 960 x 720 from x 160, 1.5 window pixels a screen pixel across and 720/350 down.
  Send("mousemove --window " + window + " 760 25 click 1");
  size_t from = 0;
  ASSERT_TRUE(RecordedAfter("press 400 12", from));
  ASSERT_TRUE(RecordedAfter("release 400 12", from));
  Key("alt+Return");
  ASSERT_TRUE(WaitFor([&] { return Geometry() == windowed; }));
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
  Start({"--play", (dir / "demo.txt").string(), "--speed", "4", "--save-dir",
         (dir / "saved").string(), "--dump-at-exit", (dir / "window.json").string()});
  // F12 is the window's own key: it does not stop the playing, and its CSV shows the run.
  ASSERT_TRUE(WaitFor([&] {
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
  ASSERT_TRUE(WaitFor([&] {
    ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) seen.append(buffer, got);
    return seen.find("Graphics Error: ") != std::string::npos && seen.find('\n') != std::string::npos;
  })) << seen;
  ASSERT_EQ(write(terminal, "k", 1), 1);
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
  close(terminal);
  EXPECT_EQ(seen.find('k'), std::string::npos) << seen;
}
