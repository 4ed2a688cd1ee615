// The replay: TALVORIN without a window, driven by a script. talvorin-replay SCRIPT [OUTDIR];
// --help says more.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/run_animation.h"
#include "app/settings_by_name.h"
#include "app/state_dump.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "platform/set_ups.h"

static const char usage[] =
    "usage: talvorin-replay SCRIPT [OUTDIR]\n"
    "       talvorin-replay --help | --version\n";

// Printed straight after the usage, so the leading empty line parts the two.
static const char help[] =
    "\n"
    "TALVORIN without a window, fed by SCRIPT, one directive a line ('#' starts a comment):\n"
    "  key NAME [COUNT]     a key: Enter, Esc, Tab, ShiftTab, Backspace, Space, F1-F10, Up,\n"
    "                       Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, or a character\n"
    "  text STRING          each character of the rest of the line a key press\n"
    "  move X Y, press X Y, release X Y, click X Y   the mouse, in screen pixels\n"
    "  idle N               the next N input polls see nothing new\n"
    "  snap FILE            the visible page as an indexed PNG\n"
    "  dump FILE            the program's state as JSON\n"
    "  memory BYTES         the largest allocatable block from now on\n"
    "  nomouse              as the first directive: no mouse driver\n"
    "Files go to OUTDIR (default: the current folder). Exit code 0 at the script's end, 2 for\n"
    "a script that cannot be read or is malformed, 3 for a file that cannot be written.\n";

// A wrong command line: what was wrong, then the usage.
static int Usage(const std::string& wrong) {
  // The message goes to stderr, whereas --help and --version print to stdout. The result is the
  // exit code main returns, the same 2 as for a script that fails to load.
  std::fprintf(stderr, "talvorin-replay: %s\n%s", wrong.c_str(), usage);
  return 2;
}

int main(int argc, char** argv) {
  // Recognised only as the sole argument: "--help x" falls through to the loop below and is
  // refused as an unknown option.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(usage, stdout);
    std::fputs(help, stdout);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::fputs(VersionText("talvorin-replay").c_str(), stdout);
    return 0;
  }
  // A script whose name starts with "--" is given as ./--name.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--", 0) == 0)
      return Usage("unknown option " + QuotedArgument(argv[i]));
  // argc counts the program's own name, so 2 means a script alone and 3 a script with OUTDIR. The
  // option check ran first, so a lone "--foo" is reported as an unknown option and not taken for a
  // script.
  if (argc < 2) return Usage("no script given");
  if (argc > 3) return Usage("unexpected argument " + QuotedArgument(argv[3]));
  // The state source, the work source and the set-up taker are in place before the script is
  // loaded and the program runs.
  SetReplayStateSource(StateDumpJson);
  SetReplayWorkSource(IntegrationSteps);
  SetSetUpTaker(TakeSetUps);
  std::string error;
  if (!LoadReplayScript(argv[1], argc == 3 ? argv[2] : ".", error)) {
    std::fprintf(stderr, "%s: %s\n", MessageExcerpt(argv[1], 4096).c_str(), error.c_str());
    return 2;
  }
  // Ends the process itself through std::exit(0) when the main menu's choice is Quit, so whatever
  // has to happen beforehand belongs above this call.
  RunProgram();
  return 0;
}
