// The headless replay: the program's input polls play back a script, read whole before the
// program starts. The script is a timeline of polls, not of time, so a session replays the
// same however fast the machine is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "platform/replay.h"

namespace {

enum class StepKind { keyPress, text, mouseMove, mousePress, mouseRelease, idle, snap, dump, memory };

// One line of the script, a click already split into its press and its release.
struct ReplayStep {
  int line = 0;
  StepKind kind = StepKind::idle;
  int code = 0;  // key press: the character code, or the scan code that follows a 0
  bool extended = false;
  long count = 1;  // key presses, characters of a text, or idle rounds
  int x = 0;       // mouse steps: screen pixel
  int y = 0;
  long bytes = 0;    // memory
  std::string text;  // text: its characters, one press each; snap, dump: a plain file name
};

// The file a script was read from, so that no dump or snap can write over it.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

struct ReplayState {
  ReplayStateSource stateJson = nullptr;  // the program's state for a dump, as its main hands it
  bool loaded = false;  // until a script is loaded, polls see nothing and never end anything
  std::vector<ReplayStep> steps;
  std::string outputDirectory = ".";
  FileIdentity script;
  size_t next = 0;        // the step under way
  long doneOfStep = 0;    // presses or rounds of it already performed
  int quietPolls = 0;     // polls that still perform nothing after a mouse step
  long waitedPolls = 0;   // polls that a key not yet read has held the step under way back by
  int mouseWaitedPolls = 0;  // polls that a mouse step has waited for a read of the mouse
  int tempCounter = 0;    // names of the files that outputs are written through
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
constexpr int mouseWaitPolls = 3;        // a program that is not reading the mouse gets it anyway
constexpr long maxWaitPolls = 10000;     // then a step held back by an unread key goes ahead

// Bounds of a script, so that no script can take the machine's memory or run for hours. A
// session of a run costs about 0.1 ms a poll.
constexpr long maxScriptBytes = 1024 * 1024;
constexpr size_t maxLineLength = 1000;
constexpr long long maxKeyCount = 1000;
constexpr long long maxIdle = 100000;
constexpr long long maxScriptPolls = 1000000;  // key presses, text characters and idle rounds
constexpr int maxOutputFiles = 1000;           // snaps and dumps
constexpr long long maxBytes = 2147483647;     // a 32-bit size, as the program's callers expect
constexpr size_t quotedLength = 60;

}  // namespace

static ReplayState replay;

// ---- Reading the script ----------------------------------------------------------------

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static bool IsPrintable(char c) { return c >= 32 && c <= 126; }

std::string MessageExcerpt(const std::string& text, size_t length) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string shown(1, text[i]);
    if (!IsPrintable(text[i])) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[i]));
      shown = escape;
    }
    if (out.size() + shown.size() > length) return out + "...";
    out += shown;
  }
  return out;
}

static std::string Quoted(const std::string& text) {
  return "'" + MessageExcerpt(text, quotedLength) + "'";
}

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
         std::to_string(high) + ", not " + Quoted(given);
}

// A name that cannot leave the output folder: no separator, no absolute path, no "." or "..".
static bool IsPlainFileName(const std::string& name) {
  if (name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || !IsPrintable(c)) return false;
  return true;
}

// The longest file name that the output folder's file system takes; where the folder is yet
// to be made, that of the nearest folder above it that exists.
static long LongestFileName(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::path folder = std::filesystem::absolute(directory.empty() ? "." : directory,
                                                           ignored);
  for (;;) {
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0) return longest;
    if (folder.empty() || folder == folder.parent_path()) return 255;
    folder = folder.parent_path();
  }
}

static bool SameFile(const struct stat& status, const FileIdentity& file) {
  return file.known && status.st_dev == file.device && status.st_ino == file.inode;
}

// What stands in the way of writing name in the output folder, or "" when nothing does.
static std::string OutputObstacle(const std::string& directory, const std::string& name,
                                  const FileIdentity& script) {
  struct stat status;
  std::string path = (std::filesystem::path(directory.empty() ? "." : directory) / name).string();
  if (lstat(path.c_str(), &status) != 0) return "";
  if (S_ISLNK(status.st_mode)) return "it is a symbolic link, which is not followed";
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (SameFile(status, script)) return "it is the script itself";
  return "";
}

struct ScriptBudget {
  long long polls = 0;
  int outputFiles = 0;
};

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
      what = "unknown key name " + Quoted(name);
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
    if (!ParseWhole(words[2], 1, maxKeyCount, count)) {
      what = RangeError("COUNT", 1, maxKeyCount, words[2]);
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

static bool ParseOutputFile(const std::vector<std::string>& words, const ReplayState& script,
                            ReplayStep& step, std::string& what) {
  if (words.size() != 2) {
    what = words[0] + " needs one FILE name";
    return false;
  }
  const std::string& name = words[1];
  if (!IsPlainFileName(name)) {
    what = "FILE must be a plain name inside the output folder, not " + Quoted(name);
    return false;
  }
  long longest = LongestFileName(script.outputDirectory);
  if (static_cast<long>(name.size()) > longest) {
    what = "FILE " + Quoted(name) + " is longer than the " + std::to_string(longest) +
           " bytes that the output folder's file system takes";
    return false;
  }
  std::string obstacle = OutputObstacle(script.outputDirectory, name, script.script);
  if (!obstacle.empty()) {
    what = "FILE " + Quoted(name) + " cannot be written: " + obstacle;
    return false;
  }
  step.kind = words[0] == "snap" ? StepKind::snap : StepKind::dump;
  step.text = name;
  return true;
}

// One line that is not blank or a comment: its steps go onto the script's.
static bool ParseDirective(const std::string& line, int lineNumber, bool first,
                           ReplayState& script, bool& noMouse, ScriptBudget& budget,
                           std::string& what) {
  std::vector<std::string> words = SplitWords(line);
  const std::string& word = words[0];
  std::vector<ReplayStep>& steps = script.steps;
  ReplayStep step;
  step.line = lineNumber;

  if (word == "key") {
    if (!ParseKey(words, step, what)) return false;
    budget.polls += step.count;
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
    step.kind = StepKind::text;
    step.text = line.substr(start + 1);
    step.count = static_cast<long>(step.text.size());
    budget.polls += step.count;
    steps.push_back(step);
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
    if (!ParseWhole(words[1], 1, maxIdle, rounds)) {
      what = RangeError("N", 1, maxIdle, words[1]);
      return false;
    }
    step.kind = StepKind::idle;
    step.count = static_cast<long>(rounds);
    budget.polls += step.count;
    steps.push_back(step);
  } else if (word == "snap" || word == "dump") {
    if (!ParseOutputFile(words, script, step, what)) return false;
    if (++budget.outputFiles > maxOutputFiles) {
      what = "more than " + std::to_string(maxOutputFiles) + " snap and dump files";
      return false;
    }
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
    what = "unknown directive " + Quoted(word);
    return false;
  }
  if (budget.polls > maxScriptPolls) {
    what = "the script asks for more than " + std::to_string(maxScriptPolls) +
           " key presses, text characters and idle rounds";
    return false;
  }
  return true;
}

void SetReplayStateSource(ReplayStateSource source) { replay.stateJson = source; }

static bool LoadScript(const std::string& text, const std::string& outputDirectory,
                       const FileIdentity& scriptFile, std::string& error) {
  if (static_cast<long>(text.size()) > maxScriptBytes) {
    error = "the script is longer than " + std::to_string(maxScriptBytes) + " bytes";
    return false;
  }
  ReplayState script;
  script.stateJson = replay.stateJson;
  script.loaded = true;
  script.outputDirectory = outputDirectory;
  script.script = scriptFile;
  bool noMouse = false;
  bool first = true;
  ScriptBudget budget;
  int lineNumber = 0;
  // An editor's byte-order mark is no directive.
  size_t lineStart = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    ++lineNumber;
    size_t length = lineEnd - lineStart;
    if (length > 0 && text[lineEnd - 1] == '\r') --length;
    if (length > maxLineLength) {
      error = "line " + std::to_string(lineNumber) + ": longer than " +
              std::to_string(maxLineLength) + " characters";
      return false;
    }
    std::string line = text.substr(lineStart, length);
    lineStart = lineEnd + 1;
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#') continue;
    std::string what;
    if (!ParseDirective(line, lineNumber, first, script, noMouse, budget, what)) {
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

bool LoadReplayScriptText(const std::string& text, const std::string& outputDirectory,
                          std::string& error) {
  return LoadScript(text, outputDirectory, FileIdentity{}, error);
}

// Only a regular file or a pipe is read, and no more of it than a script may hold: a folder,
// a device or an endless stream is refused before anything runs.
bool LoadReplayScript(const std::string& path, const std::string& outputDirectory,
                      std::string& error) {
  auto failure = [&error](const std::string& why) {
    error = "cannot read the script: " + why;
    return false;
  };
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return failure(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return failure(std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))
    return failure("not a regular file or pipe");
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(std::strerror(errno));
  if (fstat(fd, &status) != 0 || (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))) {
    close(fd);
    return failure("not a regular file or pipe");
  }
  FileIdentity scriptFile{S_ISREG(status.st_mode), status.st_dev, status.st_ino};
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int reason = errno;
      close(fd);
      return failure(std::strerror(reason));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (static_cast<long>(text.size()) > maxScriptBytes) {
      close(fd);
      error = "the script is longer than " + std::to_string(maxScriptBytes) + " bytes";
      return false;
    }
  }
  close(fd);
  return LoadScript(text, outputDirectory, scriptFile, error);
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

// Writes bytes as name in the output folder: into a new file of its own beside it, then renamed
// over the name, so that a link standing there is never followed and a write that fails leaves
// the file as it was. False with the reason otherwise.
static bool WriteOutputFile(const std::string& name, const void* bytes, size_t size,
                            std::string& why) {
  std::error_code ignored;  // a folder that cannot be made shows when it is opened
  if (!replay.outputDirectory.empty())
    std::filesystem::create_directories(replay.outputDirectory, ignored);
  const std::string directory = replay.outputDirectory.empty() ? "." : replay.outputDirectory;
  int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    why = std::strerror(errno);
    return false;
  }
  auto fail = [&why, folder](int reason) {
    why = std::strerror(reason);
    close(folder);
    return false;
  };
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    std::string obstacle;
    if (S_ISLNK(status.st_mode)) obstacle = "it is a symbolic link, which is not followed";
    if (S_ISDIR(status.st_mode)) obstacle = "it is a folder";
    if (SameFile(status, replay.script)) obstacle = "it is the script itself";
    if (!obstacle.empty()) {
      why = obstacle;
      close(folder);
      return false;
    }
  }
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = ".replay-" + std::to_string(getpid()) + "-" + std::to_string(++replay.tempCounter) +
                ".tmp";
    fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0644);
    if (fd < 0 && errno != EEXIST) return fail(errno);
  }
  if (fd < 0) return fail(EEXIST);
  const char* data = static_cast<const char*>(bytes);
  size_t written = 0;
  while (written < size) {
    ssize_t put = write(fd, data + written, size - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      int reason = errno;
      close(fd);
      unlinkat(folder, temporary.c_str(), 0);
      return fail(reason);
    }
    written += static_cast<size_t>(put);
  }
  if (close(fd) != 0 || renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    int reason = errno;
    unlinkat(folder, temporary.c_str(), 0);
    return fail(reason);
  }
  close(folder);
  return true;
}

// A test run must not go on as if a file had been written: a file that cannot be written
// ends the replay with exit code 3, and says why.
static void PerformOutput(const ReplayStep& step) {
  if (step.kind == StepKind::memory) {
    platform.memoryLimit = step.bytes;
    return;
  }
  const std::string where = "replay: line " + std::to_string(step.line) + ": ";
  std::string why;
  bool written = false;
  if (step.kind == StepKind::snap) {
    std::vector<uint8_t> png;
    written = EncodeIndexedPng(VisualPageImage(), png, why) &&
              WriteOutputFile(step.text, png.data(), png.size(), why);
  } else {
    if (replay.stateJson == nullptr) StopReplay(3, where + "no program state to dump");
    std::string json = replay.stateJson();
    if (json.empty() || json.back() != '\n') json += '\n';
    written = WriteOutputFile(step.text, json.data(), json.size(), why);
  }
  if (!written) {
    std::string path = (std::filesystem::path(replay.outputDirectory) / step.text).string();
    StopReplay(3, where + "cannot write " + MessageExcerpt(path, 4096) + ": " + why);
  }
}

static void PerformInput(const ReplayStep& step) {
  switch (step.kind) {
    case StepKind::keyPress:
      if (step.extended)
        PushExtendedKey(step.code);
      else
        PushKeyCode(step.code);
      break;
    case StepKind::text:
      PushKeyCode(static_cast<unsigned char>(step.text[replay.doneOfStep]));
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
  // A mouse step waits for a read of the mouse, so that the program sees every state; a
  // program that is not reading the mouse (a run, a wait for a key) has it a few polls later
  // all the same, rather than a script's timing depending on the wait.
  if (IsMouseStep(step) && kind != PollKind::mouseRead && !overdue &&
      replay.mouseWaitedPolls < mouseWaitPolls) {
    ++replay.mouseWaitedPolls;
    return;
  }
  replay.waitedPolls = 0;
  replay.mouseWaitedPolls = 0;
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
