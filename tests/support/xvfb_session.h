// What the window's tests under a virtual X server share: Xvfb on a display of its own, a
// window manager where a test needs one, processes started on it and watched, waits for a
// state, and xdotool. Every process's output goes to a file in the test's folder, and a
// failure says how the process ended and what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A process started by a test: its output files, and how it ended once reaped.
struct Process {
  pid_t pid = 0;
  std::filesystem::path outFile;
  std::filesystem::path errFile;
  bool ended = false;
  int status = 0;  // waitpid's, once ended
};

// A virtual screen, and the window manager on it when one was asked for.
struct XServer {
  Process server;
  Process manager;
  std::string display;           // ":N"
  std::filesystem::path folder;  // the output of both, and Xvfb's screen as Xvfb_screen0 (XWD)
};

// Xvfb on a free display with a screen of "WIDTHxHEIGHTxDEPTH", and with a window manager
// openbox, ready to manage windows.
testing::AssertionResult StartXServer(XServer& x, const std::filesystem::path& folder,
                                      const std::string& screen, bool withManager);
// Ends both; the screen file stays only when asked for, as evidence.
void EndXServer(XServer& x, bool keepScreen);

// A Wayland compositor, Debian's weston, in a window on the X server: a compositor with a seat
// (its headless backend has none, and SDL's Wayland driver does not start without one), whose
// picture the X server's screen shows. Its socket is in a runtime folder of its own.
struct WaylandServer {
  Process compositor;
  std::filesystem::path runtimeDir;
  std::string socket;
};
testing::AssertionResult StartWaylandServer(WaylandServer& w, const XServer& x,
                                            const std::filesystem::path& folder, int width,
                                            int height);
void EndWaylandServer(WaylandServer& w);

// The window program on the display, with these options and extra environment entries
// ("NAME=value", "DISPLAY=" among them to keep it off the display); its standard output and
// error go to stdout.txt and stderr.txt in folder.
void StartProgram(Process& p, const XServer& x, std::vector<std::string> options,
                  const std::vector<std::string>& env, const std::filesystem::path& folder);
// Whether it has ended: it is reaped then.
bool ProcessEnded(Process& p);
// Ends it if it still runs, and reaps it: SIGTERM, and SIGKILL for a process that does not
// end on that (SDL turns SIGTERM into an event that a hung program never reads).
void StopProcess(Process& p);
// How it ended (or that it still runs), and what it wrote.
std::string ProcessReport(const Process& p);

// Polls until done() holds. False after the give-up, or as soon as the process given has
// ended without done() holding.
bool WaitFor(const std::function<bool()>& done, Process* watched = nullptr);

// A shell command's standard output, and its exit code if asked for.
std::string Shell(const std::string& command, int* status = nullptr);
// xdotool on the display: its standard output.
std::string Xdo(const XServer& x, const std::string& arguments);

// Waits for the program's visible window that `xdotool search --onlyvisible SEARCH` finds
// and gives its id; fails at once when the program ends first, saying how it and Xvfb are.
testing::AssertionResult WaitForWindow(Process& p, XServer& x, const std::string& search,
                                       std::string& window);
