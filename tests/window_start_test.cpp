// The window program started from a shell: its command line, and its start without a display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "xvfb_session.h"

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
