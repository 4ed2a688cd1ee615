#include "xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Waits are for a state, never for a time; this only keeps a broken run from hanging.
constexpr auto giveUp = std::chrono::seconds(120);

// Starts a command with these extra environment entries, standard input from /dev/null and
// its output into the files given, in their folder, so that what it writes of its own accord
// (a compositor's screenshot) lands there too; keepFd is the only other descriptor it
// inherits.
void Spawn(Process& p, const std::vector<std::string>& command,
           const std::vector<std::string>& env, int keepFd = -1) {
  p = Process{0, p.outFile, p.errFile};
  p.pid = fork();
  if (p.pid != 0) return;
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  int in = open("/dev/null", O_RDONLY);
  int out = open(p.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = p.errFile == p.outFile ? out : open(p.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (chdir(p.outFile.parent_path().c_str()) != 0) _exit(126);
  // Descriptors of the test (ctest's log among them) are none of the command's business.
  if (keepFd > 3) close_range(3, keepFd - 1, 0);
  close_range(keepFd >= 3 ? keepFd + 1 : 3, ~0u, 0);
  std::vector<char*> argv;
  for (const std::string& c : command) argv.push_back(const_cast<char*>(c.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
  _exit(127);
}

bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0;
}

}  // namespace

bool ProcessEnded(Process& p) {
  if (p.ended || p.pid <= 0) return p.ended;
  if (waitpid(p.pid, &p.status, WNOHANG) == p.pid) p.ended = true;
  return p.ended;
}

void StopProcess(Process& p) {
  if (p.pid <= 0 || ProcessEnded(p)) return;
  kill(p.pid, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ProcessEnded(p) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (p.ended) return;
  kill(p.pid, SIGKILL);
  if (waitpid(p.pid, &p.status, 0) == p.pid) p.ended = true;
}

std::string ProcessReport(const Process& p) {
  std::string report;
  if (p.pid <= 0)
    report = "it did not start";
  else if (!p.ended)
    report = "it still runs";
  else if (WIFEXITED(p.status))
    report = "it ended with exit code " + std::to_string(WEXITSTATUS(p.status));
  else if (WIFSIGNALED(p.status))
    report = "it was killed by signal " + std::to_string(WTERMSIG(p.status)) + " (" +
             strsignal(WTERMSIG(p.status)) + ")";
  std::vector<fs::path> files{p.outFile};
  if (p.errFile != p.outFile) files.push_back(p.errFile);
  for (const fs::path& file : files) {
    if (file.empty()) continue;
    const std::string text = ReadTextFile(file.string());
    report += "; " + file.string() + (text.empty() ? " is empty" : ":\n" + text);
  }
  return report;
}

bool WaitFor(const std::function<bool()>& done, Process* watched) {
  const auto end = std::chrono::steady_clock::now() + giveUp;
  for (;;) {
    if (done()) return true;
    if (watched != nullptr && ProcessEnded(*watched)) return done();
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string Shell(const std::string& command, int* status) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  int s = pipe != nullptr ? pclose(pipe) : -1;
  if (status != nullptr) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

std::string Xdo(const XServer& x, const std::string& arguments) {
  return Shell("DISPLAY=" + x.display + " timeout 30 xdotool " + arguments + " 2>/dev/null");
}

testing::AssertionResult StartXServer(XServer& x, const fs::path& folder, const std::string& screen,
                                      bool withManager) {
  for (const char* tool : {"Xvfb", "xdotool", withManager ? "openbox" : "true"})
    if (!Installed(tool))
      return testing::AssertionFailure()
             << tool << " is missing: tools/setup.sh installs it (packages xvfb, xdotool, openbox)";
  x = XServer{};
  x.folder = folder;
  fs::create_directories(folder);
  // Xvfb takes the first free display itself and writes its number into the pipe once it
  // listens there. Left to itself it resets whenever its last client leaves, and a client
  // that connects meanwhile, such as the program while xdotool looks for its window, fails
  // to open the display.
  int number[2];
  if (pipe(number) != 0) return testing::AssertionFailure() << "no pipe: " << std::strerror(errno);
  x.server.outFile = x.server.errFile = folder / "xvfb.txt";
  Spawn(x.server,
        {"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", screen, "-fbdir",
         folder.string(), "-nolisten", "tcp", "-noreset"},
        {}, number[1]);
  close(number[1]);
  std::string digits;
  pollfd reading{number[0], POLLIN, 0};
  char c = 0;
  while (poll(&reading, 1, std::chrono::milliseconds(giveUp).count()) == 1 &&
         read(number[0], &c, 1) == 1 && c != '\n')
    digits += c;
  close(number[0]);
  if (digits.empty() || c != '\n') {
    StopProcess(x.server);
    return testing::AssertionFailure() << "Xvfb gave no display: " << ProcessReport(x.server);
  }
  x.display = ":" + digits;
  if (!withManager) return testing::AssertionSuccess();

  // openbox reads ahead the events that come while it starts and looks at them again only
  // when more arrive: a window mapped then is neither managed nor shown, and the program
  // waits for it forever. The startup command runs once openbox has done its start.
  const fs::path started = folder / "openbox-started";
  fs::remove(started);
  x.manager.outFile = x.manager.errFile = folder / "openbox.txt";
  Spawn(x.manager, {"openbox", "--sm-disable", "--startup", "touch '" + started.string() + "'"},
        {"DISPLAY=" + x.display});
  if (!WaitFor([&] { return fs::exists(started); }, &x.manager))
    return testing::AssertionFailure() << "openbox did not start: " << ProcessReport(x.manager);
  return testing::AssertionSuccess();
}

void EndXServer(XServer& x, bool keepScreen) {
  StopProcess(x.manager);
  StopProcess(x.server);
  if (!keepScreen && !x.folder.empty()) fs::remove(x.folder / "Xvfb_screen0");
}

testing::AssertionResult StartWaylandServer(WaylandServer& w, const XServer& x,
                                            const fs::path& folder, int width, int height) {
  if (!Installed("weston"))
    return testing::AssertionFailure() << "weston is missing: tools/setup.sh installs it";
  w = WaylandServer{};
  w.runtimeDir = folder / "runtime";
  fs::create_directories(w.runtimeDir);
  fs::permissions(w.runtimeDir, fs::perms::owner_all, fs::perm_options::replace);
  w.socket = "wayland-test";
  w.compositor.outFile = w.compositor.errFile = folder / "weston.txt";
  Spawn(w.compositor,
        {"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
         "--socket=" + w.socket, "--width=" + std::to_string(width),
         "--height=" + std::to_string(height)},
        {"DISPLAY=" + x.display, "XDG_RUNTIME_DIR=" + w.runtimeDir.string()});
  // Clients may connect once the socket is there.
  if (!WaitFor([&] { return fs::exists(w.runtimeDir / w.socket); }, &w.compositor))
    return testing::AssertionFailure() << "weston did not start: " << ProcessReport(w.compositor);
  return testing::AssertionSuccess();
}

void EndWaylandServer(WaylandServer& w) { StopProcess(w.compositor); }

void StartProgram(Process& p, const XServer& x, std::vector<std::string> options,
                  const std::vector<std::string>& env, const fs::path& folder) {
  options.insert(options.begin(), WINDOW_EXECUTABLE);
  // The entries given come after the display, so that a test may take it away.
  std::vector<std::string> environment = {"DISPLAY=" + x.display};
  environment.insert(environment.end(), env.begin(), env.end());
  p = Process{};
  p.outFile = folder / "stdout.txt";
  p.errFile = folder / "stderr.txt";
  Spawn(p, options, environment);
}

testing::AssertionResult WaitForWindow(Process& p, XServer& x, const std::string& search,
                                       std::string& window) {
  window.clear();
  if (WaitFor(
          [&] {
            window = Xdo(x, "search --onlyvisible " + search);
            window = window.substr(0, window.find('\n'));
            return !window.empty();
          },
          &p))
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the program's window (search " << search << ") did not show on " << x.display
         << ": " << ProcessReport(p)
         << (ProcessEnded(x.server) ? "\nXvfb ended: " + ProcessReport(x.server) : "")
         << "\n(the X server's and window manager's output are in "
         << x.folder.string() << ")";
}
