// The headless replay: the program's input polls play back a script, read whole before the
// program starts. The script is a timeline of polls, not of time, so a session replays the
// same however fast the machine is.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "platform/replay.h"

namespace {

enum class StepKind { keyPress, mouseMove, mousePress, mouseRelease, idle, snap, dump, memory };

// One line of the script, a click already split into its press and its release.
struct ReplayStep {
  int line = 0;
  StepKind kind = StepKind::idle;
  int code = 0;  // key press: the character code, or the scan code that follows a 0
  bool extended = false;
  long count = 1;  // key presses or idle rounds
  int x = 0;       // mouse steps: screen pixel
  int y = 0;
  long bytes = 0;     // memory
  std::string file;   // snap, dump: a plain name inside the output folder
};

struct ReplayState {
  ReplayStateSource stateJson = nullptr;  // the program's state for a dump, as its main hands it
  bool loaded = false;  // until a script is loaded, polls see nothing and never end anything
  std::vector<ReplayStep> steps;
  std::string outputDirectory = ".";
  size_t next = 0;       // the step under way
  long doneOfStep = 0;   // presses or rounds of it already performed
  int quietPolls = 0;    // polls that still perform nothing after a mouse step
  long waitedPolls = 0;  // polls that have passed the step under way by
};

struct KeyName {
  const char* name;
  int code;
  bool extended;  // 0 and then code
};

constexpr KeyName keyNames[] = {
    {"Enter", 13, false}, {"Esc", 27, false},   {"Tab", 9, false},   {"ShiftTab", 15, true},
    {"Backspace", 8, false}, {"Space", 32, false}, {"F1", 59, true},   {"F2", 60, true},
    {"F3", 61, true},     {"F4", 62, true},     {"F5", 63, true},    {"F6", 64, true},
    {"F7", 65, true},     {"F8", 66, true},     {"F9", 67, true},    {"F10", 68, true},
    {"Home", 71, true},   {"Up", 72, true},     {"PgUp", 73, true},  {"Left", 75, true},
    {"Right", 77, true},  {"End", 79, true},    {"Down", 80, true},  {"PgDn", 81, true},
    {"Ins", 82, true},    {"Del", 83, true},
};

constexpr int quietPollsAfterMouse = 3;  // time for the program to read the mouse and answer
constexpr long maxWaitPolls = 10000;     // then a waiting step goes ahead, so nothing stalls
constexpr long long maxCount = 1000000000;
constexpr long long maxBytes = 2147483647;  // a 32-bit size, as the program's callers expect

}  // namespace

static ReplayState replay;

// ---- Reading the script ----------------------------------------------------------------

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static bool IsPrintable(char c) { return c >= 32 && c <= 126; }

static std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Decimal digits only: no sign, no blanks, within low to high.
static bool ParseWhole(const std::string& text, long long low, long long high, long long& value) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

static std::string RangeError(const char* what, long long low, long long high,
                              const std::string& given) {
  return std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not '" + given + "'";
}

// A name that cannot leave the output folder: no separator, no absolute path, no "." or "..".
static bool IsPlainFileName(const std::string& name) {
  if (name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || !IsPrintable(c)) return false;
  return true;
}

static bool ParseKey(const std::vector<std::string>& words, ReplayStep& step, std::string& what) {
  if (words.size() < 2) {
    what = "key needs a NAME";
    return false;
  }
  if (words.size() > 3) {
    what = "key takes a NAME and at most a COUNT";
    return false;
  }
  const std::string& name = words[1];
  step.kind = StepKind::keyPress;
  bool found = false;
  for (const KeyName& key : keyNames) {
    if (name == key.name) {
      step.code = key.code;
      step.extended = key.extended;
      found = true;
    }
  }
  // Any other name of more than one character is refused rather than guessed at: "enter" or
  // "12" is a slip, not a key.
  if (!found) {
    if (name.size() != 1) {
      what = "unknown key name '" + name + "'";
      return false;
    }
    if (!IsPrintable(name[0])) {
      what = "the key is not a printable character";
      return false;
    }
    step.code = static_cast<unsigned char>(name[0]);
  }
  if (words.size() == 3) {
    long long count = 0;
    if (!ParseWhole(words[2], 1, maxCount, count)) {
      what = RangeError("COUNT", 1, maxCount, words[2]);
      return false;
    }
    step.count = static_cast<long>(count);
  }
  return true;
}

static bool ParseMouse(const std::vector<std::string>& words, ReplayStep& step,
                       std::string& what) {
  if (words.size() != 3) {
    what = words[0] + " needs X and Y";
    return false;
  }
  long long x = 0;
  long long y = 0;
  if (!ParseWhole(words[1], 0, screenWidth - 1, x)) {
    what = RangeError("X", 0, screenWidth - 1, words[1]);
    return false;
  }
  if (!ParseWhole(words[2], 0, screenHeight - 1, y)) {
    what = RangeError("Y", 0, screenHeight - 1, words[2]);
    return false;
  }
  step.x = static_cast<int>(x);
  step.y = static_cast<int>(y);
  return true;
}

// One line that is not blank or a comment: its steps go onto steps.
static bool ParseDirective(const std::string& line, int lineNumber, bool first,
                           std::vector<ReplayStep>& steps, bool& noMouse, std::string& what) {
  std::vector<std::string> words = SplitWords(line);
  const std::string& word = words[0];
  ReplayStep step;
  step.line = lineNumber;

  if (word == "key") {
    if (!ParseKey(words, step, what)) return false;
    steps.push_back(step);
  } else if (word == "text") {
    // The string is the rest of the line after the one blank that follows the word, blanks
    // included.
    size_t start = line.find("text") + 4;
    if (start >= line.size() || !IsBlank(line[start]) || start + 1 == line.size()) {
      what = "text needs a STRING";
      return false;
    }
    for (size_t i = start + 1; i < line.size(); ++i) {
      if (!IsPrintable(line[i])) {
        what = "text holds a character that is not printable at column " + std::to_string(i + 1);
        return false;
      }
    }
    step.kind = StepKind::keyPress;
    for (size_t i = start + 1; i < line.size(); ++i) {
      step.code = static_cast<unsigned char>(line[i]);
      steps.push_back(step);
    }
  } else if (word == "move" || word == "press" || word == "release" || word == "click") {
    if (!ParseMouse(words, step, what)) return false;
    if (word == "move") {
      step.kind = StepKind::mouseMove;
    } else if (word == "release") {
      step.kind = StepKind::mouseRelease;
    } else {
      step.kind = StepKind::mousePress;
    }
    steps.push_back(step);
    if (word == "click") {
      step.kind = StepKind::mouseRelease;
      steps.push_back(step);
    }
  } else if (word == "idle") {
    long long rounds = 0;
    if (words.size() != 2) {
      what = "idle needs N";
      return false;
    }
    if (!ParseWhole(words[1], 1, maxCount, rounds)) {
      what = RangeError("N", 1, maxCount, words[1]);
      return false;
    }
    step.kind = StepKind::idle;
    step.count = static_cast<long>(rounds);
    steps.push_back(step);
  } else if (word == "snap" || word == "dump") {
    if (words.size() != 2) {
      what = word + " needs one FILE name";
      return false;
    }
    if (!IsPlainFileName(words[1])) {
      what = "FILE must be a plain name inside the output folder, not '" + words[1] + "'";
      return false;
    }
    step.kind = word == "snap" ? StepKind::snap : StepKind::dump;
    step.file = words[1];
    steps.push_back(step);
  } else if (word == "memory") {
    long long bytes = 0;
    if (words.size() != 2) {
      what = "memory needs BYTES";
      return false;
    }
    if (!ParseWhole(words[1], 0, maxBytes, bytes)) {
      what = RangeError("BYTES", 0, maxBytes, words[1]);
      return false;
    }
    step.kind = StepKind::memory;
    step.bytes = static_cast<long>(bytes);
    steps.push_back(step);
  } else if (word == "nomouse") {
    if (!first) {
      what = "nomouse is allowed only as the first directive";
      return false;
    }
    if (words.size() != 1) {
      what = "nomouse takes nothing after it";
      return false;
    }
    noMouse = true;
  } else {
    what = "unknown directive '" + word + "'";
    return false;
  }
  return true;
}

void SetReplayStateSource(ReplayStateSource source) { replay.stateJson = source; }

bool LoadReplayScriptText(const std::string& text, const std::string& outputDirectory,
                          std::string& error) {
  ReplayState script;
  script.stateJson = replay.stateJson;
  script.loaded = true;
  script.outputDirectory = outputDirectory;
  bool noMouse = false;
  bool first = true;
  int lineNumber = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#') continue;
    std::string what;
    if (!ParseDirective(line, lineNumber, first, script.steps, noMouse, what)) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    first = false;
  }

  // A new script starts from nothing: no keys left over, the mouse as the script says, the
  // default memory.
  replay = std::move(script);
  platform.keys.clear();
  platform.mouse.installed = !noMouse;
  platform.mouse.buttons = 0;
  platform.memoryLimit = PlatformCore{}.memoryLimit;
  return true;
}

bool LoadReplayScript(const std::string& path, const std::string& outputDirectory,
                      std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot read the script: ") + std::strerror(errno);
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read the script";
    return false;
  }
  return LoadReplayScriptText(text, outputDirectory, error);
}

// Back to no script, as before the first load, so that tests in one process start clean.
void UnloadReplayScript() {
  ReplayStateSource source = replay.stateJson;
  replay = ReplayState{};
  replay.stateJson = source;
  platform.keys.clear();
  platform.mouse.installed = true;
  platform.mouse.buttons = 0;
  platform.memoryLimit = PlatformCore{}.memoryLimit;
}

// ---- Playing it back ---------------------------------------------------------------------

[[noreturn]] static void StopReplay(int exitCode, const std::string& message) {
  std::cout.flush();
  std::fflush(stdout);
  std::cerr << message << std::endl;
  std::exit(exitCode);
}

static bool IsMouseStep(const ReplayStep& step) {
  return step.kind == StepKind::mouseMove || step.kind == StepKind::mousePress ||
         step.kind == StepKind::mouseRelease;
}

static bool IsOutputStep(const ReplayStep& step) {
  return step.kind == StepKind::snap || step.kind == StepKind::dump ||
         step.kind == StepKind::memory;
}

// A test run must not go on as if a file had been written: a file that cannot be written
// ends the replay with exit code 3.
static void PerformOutput(const ReplayStep& step) {
  if (step.kind == StepKind::memory) {
    platform.memoryLimit = step.bytes;
    return;
  }
  std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
  if (!replay.outputDirectory.empty())
    std::filesystem::create_directories(replay.outputDirectory, ignored);
  std::string path = (std::filesystem::path(replay.outputDirectory) / step.file).string();
  std::string error;
  bool written = false;
  if (step.kind == StepKind::snap) {
    written = WriteIndexedPng(path, VisualPageImage(), error);
  } else {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (replay.stateJson == nullptr)
      StopReplay(3, "replay: line " + std::to_string(step.line) + ": no program state to dump");
    std::string json = replay.stateJson();
    if (json.empty() || json.back() != '\n') json += '\n';
    if (out) out << json;
    out.close();
    written = !out.fail();
    if (!written) error = std::strerror(errno);
  }
  if (!written)
    StopReplay(3, "replay: line " + std::to_string(step.line) + ": cannot write " + path + ": " +
                      error);
}

static void PerformInput(const ReplayStep& step) {
  switch (step.kind) {
    case StepKind::keyPress:
      if (step.extended)
        PushExtendedKey(step.code);
      else
        PushKeyCode(step.code);
      break;
    case StepKind::mouseMove:
    case StepKind::mousePress:
    case StepKind::mouseRelease:
      platform.mouse.x = step.x;
      platform.mouse.y = step.y;
      if (step.kind == StepKind::mousePress) platform.mouse.buttons = 1;
      if (step.kind == StepKind::mouseRelease) platform.mouse.buttons = 0;
      replay.quietPolls = quietPollsAfterMouse;
      break;
    default:
      break;  // an idle round: the poll sees nothing new
  }
  if (++replay.doneOfStep >= step.count) {
    ++replay.next;
    replay.doneOfStep = 0;
  }
}

void BackendPoll(PollKind kind) {
  if (!replay.loaded) {
    // Nothing could ever answer this read.
    if (kind == PollKind::keyRead && platform.keys.empty())
      StopReplay(3, "replay: a key is read, but no script is loaded");
    return;
  }
  if (replay.quietPolls > 0) {
    --replay.quietPolls;
    return;
  }
  // Until the program has taken the keys it was given, nothing goes on: each key is read
  // before the next comes, a snap shows the program's answer to the last key, and the script
  // does not end under a key still to be read.
  bool overdue = replay.waitedPolls >= maxWaitPolls;
  if (!platform.keys.empty() && !overdue) {
    ++replay.waitedPolls;
    return;
  }
  for (;;) {
    while (replay.next < replay.steps.size() && IsOutputStep(replay.steps[replay.next])) {
      PerformOutput(replay.steps[replay.next]);
      ++replay.next;
      replay.waitedPolls = 0;
    }
    if (replay.next == replay.steps.size()) StopReplay(0, "script ended");
    if (!IsMouseStep(replay.steps[replay.next]) || platform.mouse.installed) break;
    ++replay.next;  // no mouse driver to see it
  }
  const ReplayStep& step = replay.steps[replay.next];
  // A mouse step waits for a read of the mouse, so that the program sees every state.
  if (IsMouseStep(step) && kind != PollKind::mouseRead && !overdue) {
    ++replay.waitedPolls;
    return;
  }
  replay.waitedPolls = 0;
  PerformInput(step);
}

// ---- The rest of the backend: pages in memory, no sound, no time --------------------------

bool BackendOpen(std::string&) { return true; }
void BackendClose() {}
void BackendPageShown() {}
void BackendCursor(bool) {}
void BackendTone(int) {}
void BackendDelay(int) {}  // the replay never waits
bool BackendTextScreenKey(int&) { return false; }  // the script's keys serve the text screen too
