// TALVORIN in a window: talvorin [OPTIONS]; --help lists them.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/history_csv.h"
#include "app/main_loop.h"
#include "app/settings_by_name.h"
#include "app/state_dump.h"
#include "platform/set_ups.h"
#include "platform/window/window.h"
#include "toolkit/message_line.h"

static const char usage[] =
    "usage: talvorin [--scale N] [--save-dir DIR] [--record FILE | --play FILE [--speed S]] "
    "[--dump-at-exit FILE] [--set NAME=VALUE]... [--help] [--version]\n";

static const char help[] =
    "TALVORIN, a string of masses and springs.\n"
    "\n"
    "  --scale N           the window's first size: N times 640 x 480 (1 to 8), or as large\n"
    "                      as the screen holds\n"
    "  --save-dir DIR      where F12 saves the screen (PNG) and the graphs' data (CSV)\n"
    "  --record FILE       write the session as a replay script\n"
    "  --play FILE         play a replay script at a human pace; any key takes over\n"
    "  --speed S           with --play: S times the pace of the script's keys (0.1 to 10)\n"
    "  --dump-at-exit FILE write the program's state as JSON when it ends\n"
    "  --set NAME=VALUE    a value of the data or options screen, as if typed there\n"
    "  --help, --version\n"
    "\n"
    "Keys of the window: F11 or Alt+Enter full screen, F12 saves the screen.\n";

// A wrong command line: what was wrong, then the usage.
[[noreturn]] static void Usage(const std::string& wrong) {
  // Leaves the process at once, so the checks in main need no return after calling this and the
  // code below them can rely on the value being good.
  std::fprintf(stderr, "talvorin: %s\n%s", wrong.c_str(), usage);
  std::exit(2);
}

// True only if the whole text is one number within low to high, both included. "2x" fails because
// characters are left over, an empty text because nothing parses, and "nan" because it compares
// false with both bounds. from_chars takes no leading space or plus sign. A number out of range is
// still written to value, so callers must look at the result first.
static bool ParseNumber(const std::string& text, double low, double high, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

int main(int argc, char** argv) {
  WindowSetup setup;
  bool speedGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Acts as soon as the loop reaches it, so a wrong argument before it is reported instead, and
    // whatever follows it is not looked at.
    if (option == "--help") {
      std::fputs(usage, stdout);
      std::fputs(help, stdout);
      return 0;
    }
    if (option == "--version") {
      std::fputs(VersionText("talvorin").c_str(), stdout);
      return 0;
    }
    // An option added here also needs its own branch in the chain below, whose last else takes
    // whatever is left as --dump-at-exit.
    const bool takesValue = option == "--scale" || option == "--save-dir" ||
                            option == "--record" || option == "--play" || option == "--speed" ||
                            option == "--dump-at-exit" || option == "--set";
    if (!takesValue)
      Usage((option.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") +
            QuotedArgument(option));
    // An empty value is refused too, which lets an empty path mean "not given" in the checks after
    // the loop. The next argument is taken as it stands: "--play --speed" names a file called
    // --speed.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') Usage(option + " needs a value");
    const std::string value = argv[++i];
    double number = 0;
    if (option == "--scale") {
      // The range test comes first, so the cast sees only 1 to 8. 2.5 is refused because it
      // differs from 2, while "2.0" passes.
      if (!ParseNumber(value, 1, 8, number) || number != static_cast<int>(number))
        Usage("--scale takes a whole number from 1 to 8, not " + QuotedArgument(value));
      setup.scale = static_cast<int>(number);
    } else if (option == "--speed") {
      if (!ParseNumber(value, 0.1, 10, number))
        Usage("--speed takes a number from 0.1 to 10, not " + QuotedArgument(value));
      setup.speed = number;
      speedGiven = true;
    } else if (option == "--save-dir") {
      setup.saveDirectory = value;
    } else if (option == "--record") {
      setup.recordPath = value;
    } else if (option == "--play") {
      setup.playPath = value;
    } else if (option == "--set") {
      // Repeated --set options add up in the order given; for the other options that take a value,
      // the last one wins.
      std::string name, setValue, error;
      if (!ReadSetArgument(value, name, setValue, error)) Usage(error);
      setup.setUps.emplace_back(name, setValue);
    } else {
      setup.dumpAtExitPath = value;
    }
  }
  // Pairs of options are checked only once all are read, so their order on the command line does
  // not matter.
  if (!setup.recordPath.empty() && !setup.playPath.empty())
    Usage("--record and --play cannot go together");
  if (speedGiven && setup.playPath.empty()) Usage("--speed goes only with --play");
  // Files written at the end are checked now, not after the session they would keep.
  for (const std::string& path : {setup.recordPath, setup.dumpAtExitPath}) {
    const std::string problem = path.empty() ? "" : OutputPathProblem(path);
    if (!problem.empty()) {
      std::fprintf(stderr, "talvorin: cannot write %s: %s\n", path.c_str(), problem.c_str());
      return 2;
    }
  }

  setup.stateJson = StateDumpJson;
  setup.historiesCsv = HistoriesCsv;
  setup.note = TopBand();
  std::string error;
  SetSetUpTaker(TakeSetUps);
  if (!SetWindowSetup(setup, error)) {
    std::fprintf(stderr, "talvorin: %s\n", error.c_str());
    return 2;
  }
  // After a played script's own, so that the command line has the last word.
  for (const auto& [name, value] : setup.setUps) QueueSetUp(name, value);
  // Start-up takes the queued set-ups once it has built the screens, so all of them must be queued
  // before this call. It ends the process through std::exit(0).
  RunProgram();
  return 0;
}
