// The replay's script language: reading a script into steps, the names of its keys, and the
// timeline of polls that plays them.
#include "platform/script/replay_script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/vfs.h>
#include <unistd.h>
#if __has_include(<linux/magic.h>)
#include <linux/magic.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/pc_keys.h"
#include "platform/set_ups.h"

namespace {

struct KeyName {
  const char* name;
  int code;
  bool extended;  // 0 and then code
};

constexpr KeyName keyNames[] = {
    {"Enter", keyEnter, false},         {"Esc", keyEsc, false},
    {"Tab", keyTab, false},             {"ShiftTab", scanShiftTab, true},
    {"Backspace", keyBackspace, false}, {"Space", keySpace, false},
    {"F1", scanF1, true},               {"F2", scanF1 + 1, true},
    {"F3", scanF1 + 2, true},           {"F4", scanF1 + 3, true},
    {"F5", scanF1 + 4, true},           {"F6", scanF1 + 5, true},
    {"F7", scanF1 + 6, true},           {"F8", scanF1 + 7, true},
    {"F9", scanF1 + 8, true},           {"F10", scanF10, true},
    {"Home", scanHome, true},           {"Up", scanUp, true},
    {"PgUp", scanPgUp, true},           {"Left", scanLeft, true},
    {"Right", scanRight, true},         {"End", scanEnd, true},
    {"Down", scanDown, true},           {"PgDn", scanPgDn, true},
    {"Ins", scanIns, true},             {"Del", scanDel, true},
};

constexpr long long maxBytes = 2147483647;  // a 32-bit size, as the program's callers expect
constexpr size_t quotedLength = 60;

struct ScriptBudget {
  long long polls = 0;
  int outputFiles = 0;
};

}  // namespace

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

std::string ScriptOutputObstacle(const OutputFolder& folder, const std::string& name,
                                 const ScriptFile& script) {
  struct stat status;
  if (script.known && fstatat(folder.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      status.st_dev == script.device && status.st_ino == script.inode)
    return "it is the script itself";
  return OutputNameObstacle(folder, name);
}

static bool ParseKey(const std::vector<std::string>& words, ScriptStep& step, std::string& what) {
  if (words.size() < 2) {
    what = "key needs a NAME";
    return false;
  }
  if (words.size() > 3) {
    what = "key takes a NAME and at most a COUNT";
    return false;
  }
  const std::string& name = words[1];
  step.kind = ScriptStepKind::keyPress;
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
    if (!ParseWhole(words[2], 1, maxScriptKeyCount, count)) {
      what = RangeError("COUNT", 1, maxScriptKeyCount, words[2]);
      return false;
    }
    step.count = static_cast<long>(count);
  }
  return true;
}

static bool ParseMouse(const std::vector<std::string>& words, ScriptStep& step,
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

static bool ParseOutputFile(const std::vector<std::string>& words, ScriptStep& step,
                            std::string& what) {
  if (words.size() != 2) {
    what = words[0] + " needs one FILE name";
    return false;
  }
  const std::string& name = words[1];
  if (!IsPlainFileName(name)) {
    what = "FILE must be a plain name inside the output folder, not " + Quoted(name);
    return false;
  }
  step.kind = words[0] == "snap" ? ScriptStepKind::snap : ScriptStepKind::dump;
  step.text = name;
  return true;
}

// One line that is not blank or a comment: its steps go onto the script's.
static bool ParseDirective(const std::string& line, int lineNumber, bool first,
                           ParsedScript& script, ScriptBudget& budget, std::string& what) {
  std::vector<std::string> words = SplitWords(line);
  const std::string& word = words[0];
  std::vector<ScriptStep>& steps = script.steps;
  ScriptStep step;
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
    step.kind = ScriptStepKind::text;
    step.text = line.substr(start + 1);
    step.count = static_cast<long>(step.text.size());
    budget.polls += step.count;
    steps.push_back(step);
  } else if (word == "move" || word == "press" || word == "release" || word == "click") {
    if (!ParseMouse(words, step, what)) return false;
    if (word == "move") {
      step.kind = ScriptStepKind::mouseMove;
    } else if (word == "release") {
      step.kind = ScriptStepKind::mouseRelease;
    } else {
      step.kind = ScriptStepKind::mousePress;
    }
    steps.push_back(step);
    budget.polls += scriptMousePolls;
    if (word == "click") {
      step.kind = ScriptStepKind::mouseRelease;
      steps.push_back(step);
      budget.polls += scriptMousePolls;
    }
  } else if (word == "idle") {
    long long rounds = 0;
    if (words.size() != 2) {
      what = "idle needs N";
      return false;
    }
    if (!ParseWhole(words[1], 1, maxScriptIdle, rounds)) {
      what = RangeError("N", 1, maxScriptIdle, words[1]);
      return false;
    }
    step.kind = ScriptStepKind::idle;
    step.count = static_cast<long>(rounds);
    budget.polls += step.count;
    steps.push_back(step);
  } else if (word == "snap" || word == "dump") {
    if (!ParseOutputFile(words, step, what)) return false;
    if (++budget.outputFiles > maxScriptOutputFiles) {
      what = "more than " + std::to_string(maxScriptOutputFiles) + " snap and dump files";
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
    step.kind = ScriptStepKind::memory;
    step.bytes = static_cast<long>(bytes);
    steps.push_back(step);
  } else if (word == "set") {
    // The value is the rest of the line after the name, as a field would hold it typed.
    if (words.size() < 3) {
      what = "set needs a NAME and a VALUE";
      return false;
    }
    if (!steps.empty()) {
      what = "set belongs before the script's first step";
      return false;
    }
    const size_t nameStart = line.find(words[1], line.find("set") + 3);
    size_t start = nameStart + words[1].size();
    while (IsBlank(line[start])) ++start;
    size_t end = line.size();
    while (IsBlank(line[end - 1])) --end;
    // The name too: what is refused quotes it.
    for (size_t i = nameStart; i < end; ++i) {
      if (!IsPrintable(line[i])) {
        what = "set holds a character that is not printable at column " + std::to_string(i + 1);
        return false;
      }
    }
    script.setUps.push_back({lineNumber, words[1], line.substr(start, end - start)});
  } else if (word == "nomouse") {
    if (!first) {
      what = "nomouse is allowed only as the first directive";
      return false;
    }
    if (words.size() != 1) {
      what = "nomouse takes nothing after it";
      return false;
    }
    script.noMouse = true;
  } else {
    what = "unknown directive " + Quoted(word);
    return false;
  }
  if (budget.polls > maxScriptPolls) {
    what = "the script asks for more than " + std::to_string(maxScriptPolls) +
           " polls of key presses, text characters, idle rounds and mouse steps (" +
           std::to_string(scriptMousePolls) + " each)";
    return false;
  }
  return true;
}

bool ReadScriptText(const std::string& text, ParsedScript& script, std::string& error) {
  if (static_cast<long>(text.size()) > maxScriptBytes) {
    error = "the script is longer than " + std::to_string(maxScriptBytes) + " bytes";
    return false;
  }
  ParsedScript read;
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
    if (length > maxScriptLineLength) {
      error = "line " + std::to_string(lineNumber) + ": longer than " +
              std::to_string(maxScriptLineLength) + " characters";
      return false;
    }
    std::string line = text.substr(lineStart, length);
    lineStart = lineEnd + 1;
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#') continue;
    std::string what;
    if (!ParseDirective(line, lineNumber, first, read, budget, what)) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    first = false;
  }
  script = std::move(read);
  return true;
}

bool HandScriptSetUps(const ParsedScript& script, std::string& error) {
  std::vector<NamedSetUp> setUps;
  for (const ScriptSetUp& setUp : script.setUps) setUps.push_back({setUp.name, setUp.value});
  size_t refused = 0;
  std::string why;
  if (HandSetUps(setUps, refused, why)) return true;
  const int line = refused < script.setUps.size() ? script.setUps[refused].line : 0;
  error = "line " + std::to_string(line) + ": " + why;
  return false;
}

// The kernel's own files (/proc, /sys and the like) may never end, or wait for more (the
// kernel's log): none is a script, and none is read to find out.
static bool KernelFile(int statfsResult, const struct statfs& system) {
#ifdef PROC_SUPER_MAGIC
  if (statfsResult != 0) return false;
  switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC: case CGROUP_SUPER_MAGIC: case CGROUP2_SUPER_MAGIC:
      return true;
    default: return false;
  }
#else
  // The page's files are its own: it has no kernel's.
  (void)statfsResult;
  (void)system;
  return false;
#endif
}

constexpr const char* kernelFileReason = "it is one of the kernel's files, which may never end";

// Why a file of this type is not read as a script, or "".
static std::string ScriptFileObstacle(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return "";
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(status.st_mode)) return "it is a named pipe, which is read only as standard input";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "it is a device, not a file";
  return "it is not a regular file";
}

bool ReadScriptFile(const std::string& path, std::string& text, ScriptFile& file,
                    std::string& error) {
  auto failure = [&error](const std::string& why) {
    error = "cannot read the script: " + why;
    return false;
  };
  struct stat status;
  struct stat input;
  const bool inputOpen = fstat(STDIN_FILENO, &input) == 0;
  bool standardInput = path == "-";
  if (!standardInput) {
    if (stat(path.c_str(), &status) != 0) return failure(std::strerror(errno));
    // A pipe is read only as standard input, opened by whoever started the program: its
    // writer is there, or has been.
    standardInput = (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) && inputOpen &&
                    status.st_dev == input.st_dev && status.st_ino == input.st_ino;
  }
  int fd = STDIN_FILENO;
  if (standardInput) {
    if (!inputOpen) return failure(std::strerror(EBADF));
    if (isatty(STDIN_FILENO)) return failure("standard input is a terminal");
    if (!S_ISREG(input.st_mode) && !S_ISFIFO(input.st_mode) && !S_ISSOCK(input.st_mode))
      return failure("standard input: " + ScriptFileObstacle(input));
    status = input;
  } else {
    struct statfs system;
    std::string obstacle = ScriptFileObstacle(status);
    if (obstacle.empty() && KernelFile(statfs(path.c_str(), &system), system))
      obstacle = kernelFileReason;
    if (!obstacle.empty()) return failure(obstacle);
    // Not blocking, so that any other file that would wait for more says so at once.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure(std::strerror(errno));
    // What was opened, which may have been put there since it was looked at.
    obstacle = fstat(fd, &status) == 0 ? ScriptFileObstacle(status) : std::strerror(errno);
    if (obstacle.empty() && KernelFile(fstatfs(fd, &system), system)) obstacle = kernelFileReason;
    if (!obstacle.empty()) {
      close(fd);
      return failure(obstacle);
    }
  }
  auto finish = [fd, standardInput]() {
    if (!standardInput) close(fd);
  };
  std::string read;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!standardInput) {
        finish();
        return failure("it cannot be read to its end");
      }
      // A pipe left non-blocking by whoever made it: its writer is still writing.
      pollfd wait = {fd, POLLIN, 0};
      poll(&wait, 1, -1);
      continue;
    }
    if (got < 0) {
      int reason = errno;
      finish();
      return failure(std::strerror(reason));
    }
    if (got == 0) break;
    read.append(buffer, static_cast<size_t>(got));
    if (static_cast<long>(read.size()) > maxScriptBytes) {
      finish();
      error = "the script is longer than " + std::to_string(maxScriptBytes) + " bytes";
      return false;
    }
  }
  finish();
  text = std::move(read);
  file = ScriptFile{S_ISREG(status.st_mode), status.st_dev, status.st_ino};
  return true;
}

bool ScriptWritesFiles(const ParsedScript& script) {
  for (const ScriptStep& step : script.steps)
    if (step.kind == ScriptStepKind::snap || step.kind == ScriptStepKind::dump) return true;
  return false;
}

bool CheckScriptOutputs(const ParsedScript& script, const OutputFolder& folder,
                        const ScriptFile& scriptFile, std::string& error) {
  for (const ScriptStep& step : script.steps) {
    if (step.kind != ScriptStepKind::snap && step.kind != ScriptStepKind::dump) continue;
    const std::string where = "line " + std::to_string(step.line) + ": FILE " + Quoted(step.text);
    if (static_cast<long>(step.text.size()) > folder.longestName) {
      error = where + " is longer than the " + std::to_string(folder.longestName) +
              " bytes that the output folder's file system takes";
      return false;
    }
    std::string obstacle = ScriptOutputObstacle(folder, step.text, scriptFile);
    if (!obstacle.empty()) {
      error = where + " cannot be written: " + obstacle;
      return false;
    }
  }
  return true;
}

std::string ScriptKeyName(int code, bool extended) {
  for (const KeyName& key : keyNames)
    if (key.code == code && key.extended == extended) return key.name;
  // A blank is named, as "key  " would read as a key without a name.
  if (!extended && code > 32 && code <= 126) return std::string(1, static_cast<char>(code));
  return "";
}

// ---- The timeline ------------------------------------------------------------------------

bool IsScriptOutputStep(const ScriptStep& step) {
  return step.kind == ScriptStepKind::snap || step.kind == ScriptStepKind::dump;
}

static bool TakesNoPoll(const ScriptStep& step) {
  return IsScriptOutputStep(step) || step.kind == ScriptStepKind::memory;
}

static bool IsScriptMouseStep(const ScriptStep& step) {
  return step.kind == ScriptStepKind::mouseMove || step.kind == ScriptStepKind::mousePress ||
         step.kind == ScriptStepKind::mouseRelease;
}

ScriptPoll PlanScriptPoll(const ScriptTimeline& timeline, PollKind kind) {
  const ScriptTimeline& t = timeline;
  if (t.quietPolls > 0) return {ScriptPollAction::quiet, t.next};
  // Until the program has taken the keys it was given, nothing goes on: each key is read
  // before the next comes, a snap shows the program's answer to the last key, and the script
  // does not end under a key still to be read.
  bool overdue = t.waitedPolls >= scriptMaxWaitPolls;
  if (!platform.keys.empty() && !overdue) return {ScriptPollAction::waitForKeyRead, t.next};
  size_t step = t.next;
  while (step < t.steps.size() &&
         (TakesNoPoll(t.steps[step]) ||
          (IsScriptMouseStep(t.steps[step]) && !platform.mouse.installed)))
    ++step;  // a mouse step with no mouse driver to see it is passed over
  if (step == t.steps.size()) return {ScriptPollAction::end, step};
  // A mouse step waits for a read of the mouse, so that the program sees every state; a
  // program that is not reading the mouse (a run, a wait for a key) has it a few polls later
  // all the same, rather than a script's timing depending on the wait.
  if (IsScriptMouseStep(t.steps[step]) && kind != PollKind::mouseRead && !overdue &&
      t.mouseWaitedPolls < scriptMouseWaitPolls)
    return {ScriptPollAction::waitForMouseRead, step};
  return {ScriptPollAction::perform, step};
}

void PlayScriptPoll(ScriptTimeline& timeline, const ScriptPoll& poll) {
  ScriptTimeline& t = timeline;
  for (; t.next < poll.step; ++t.next) {
    const ScriptStep& passed = t.steps[t.next];
    if (passed.kind == ScriptStepKind::memory) platform.memoryLimit = passed.bytes;
    if (TakesNoPoll(passed)) t.waitedPolls = 0;
  }
  switch (poll.action) {
    case ScriptPollAction::quiet: --t.quietPolls; return;
    case ScriptPollAction::waitForKeyRead: ++t.waitedPolls; return;
    case ScriptPollAction::waitForMouseRead: ++t.mouseWaitedPolls; return;
    case ScriptPollAction::end: return;
    case ScriptPollAction::perform: break;
  }
  const ScriptStep& step = t.steps[t.next];
  switch (step.kind) {
    case ScriptStepKind::keyPress:
      if (step.extended)
        PushExtendedKey(step.code);
      else
        PushKeyCode(step.code);
      break;
    case ScriptStepKind::text:
      PushKeyCode(static_cast<unsigned char>(step.text[t.doneOfStep]));
      break;
    case ScriptStepKind::mouseMove:
    case ScriptStepKind::mousePress:
    case ScriptStepKind::mouseRelease:
      platform.mouse.x = step.x;
      platform.mouse.y = step.y;
      if (step.kind == ScriptStepKind::mousePress) platform.mouse.buttons = 1;
      if (step.kind == ScriptStepKind::mouseRelease) platform.mouse.buttons = 0;
      t.quietPolls = scriptQuietPolls;
      break;
    default:
      break;  // an idle round: the poll sees nothing new
  }
  t.waitedPolls = 0;
  t.mouseWaitedPolls = 0;
  if (++t.doneOfStep >= step.count) {
    ++t.next;
    t.doneOfStep = 0;
  }
}
