// The window program started from a shell: its command line, and its start without a display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "screen_script.h"
#include "test_support.h"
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
