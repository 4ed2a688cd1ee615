// The window program started from a shell: its command line, and its start without a display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "screen_script.h"
#include "xvfb_session.h"

namespace fs = std::filesystem;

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

// With no display SDL would fall back to a driver that shows nothing; the program must report
// the graphics error instead, read its one key (standard input at its end) and exit with 0.
// XDG_RUNTIME_DIR goes too, or a Wayland desktop's default socket would still be found.
TEST(WindowBackend, WithoutADisplayReportsTheGraphicsErrorAndExitsWithZero) {
  std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout 30 '" +
      std::string(WINDOW_EXECUTABLE) + "' </dev/null 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.substr(0, output.find('\n')), "Graphics Error: " + GraphErrorMsg(grNotDetected));
}
