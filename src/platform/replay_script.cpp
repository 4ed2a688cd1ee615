// The replay's script language: reading a script into steps, and the names of its keys.
#include "platform/replay_script.h"

#include <charconv>
#include <sstream>

#include "platform/platform.h"

namespace {

// A code alone does not identify a key: 71 is the character G, but extended it is Home. Both
// fields have to be compared.
struct KeyName {
  const char* name;
  int code;
  bool extended;  // 0 and then code
};

// Read both ways, by ParseKey from name to code and by ScriptKeyName back. Names match exactly,
// case included, and have at least two characters, which leaves every single character free to
// stand for itself.
constexpr KeyName keyNames[] = {
    {"Enter", 13, false}, {"Esc", 27, false},   {"Tab", 9, false},   {"ShiftTab", 15, true},
    {"Backspace", 8, false}, {"Space", 32, false}, {"F1", 59, true},   {"F2", 60, true},
    {"F3", 61, true},     {"F4", 62, true},     {"F5", 63, true},    {"F6", 64, true},
    {"F7", 65, true},     {"F8", 66, true},     {"F9", 67, true},    {"F10", 68, true},
    {"Home", 71, true},   {"Up", 72, true},     {"PgUp", 73, true},  {"Left", 75, true},
    {"Right", 77, true},  {"End", 79, true},    {"Down", 80, true},  {"PgDn", 81, true},
    {"Ins", 82, true},    {"Del", 83, true},
};

// Fits a 32-bit long, so the casts of counts to long lose nothing.
constexpr long long maxCount = 1000000000;
constexpr long long maxBytes = 2147483647;  // a 32-bit size, as the program's callers expect

}  // namespace

// ---- Reading the script ----------------------------------------------------------------

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ASCII only: a byte of 128 or more falls outside the range whether char is signed or not.
static bool IsPrintable(char c) { return c >= 32 && c <= 126; }

// Runs of blanks, leading and trailing ones included, produce no empty words; a blank line gives
// an empty list.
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
  // Digits too many for a long long come back as an error code and are refused, not wrapped.
  // Leading zeros pass: "007" is 7. value may have been written even when the result is false.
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

// Fills step from "key NAME [COUNT]". A repeated key stays one step with a count, unlike text,
// which makes one step for each character.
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
    // Single digits are characters here: "key 7" presses the character 7, code 55.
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

// Shared by move, press, release and click, hence words[0] in the message. It sets only the
// position; the caller chooses the kind.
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

// One line that is not blank or a comment: its steps go onto steps.
static bool ParseDirective(const std::string& line, int lineNumber, bool first,
                           std::vector<ScriptStep>& steps, bool& noMouse, std::string& what) {
  // There is at least one word, because ParseScriptText skips blank lines using the same IsBlank.
  std::vector<std::string> words = SplitWords(line);
  const std::string& word = words[0];
  ScriptStep step;
  step.line = lineNumber;

  if (word == "key") {
    if (!ParseKey(words, step, what)) return false;
    steps.push_back(step);
  } else if (word == "text") {
    // The string is the rest of the line after the one blank that follows the word, blanks
    // included.
    size_t start = line.find("text") + 4;
    // Refuses "text" alone and "text" with a single blank after it. With two blanks, "text  a"
    // types a blank and then a, codes 32 and 97.
    if (start >= line.size() || !IsBlank(line[start]) || start + 1 == line.size()) {
      what = "text needs a STRING";
      return false;
    }
    // The whole string is checked before the first step is pushed. Tabs are refused too; the
    // column counts from 1 over the whole line, indentation included.
    for (size_t i = start + 1; i < line.size(); ++i) {
      if (!IsPrintable(line[i])) {
        what = "text holds a character that is not printable at column " + std::to_string(i + 1);
        return false;
      }
    }
    step.kind = ScriptStepKind::keyPress;
    for (size_t i = start + 1; i < line.size(); ++i) {
      step.code = static_cast<unsigned char>(line[i]);
      steps.push_back(step);
    }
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
    // push_back has stored a copy, so changing the kind now leaves the press as it was. "click 10
    // 20" becomes a press and then a release, both at 10, 20 and with the same line number.
    if (word == "click") {
      step.kind = ScriptStepKind::mouseRelease;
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
    step.kind = ScriptStepKind::idle;
    step.count = static_cast<long>(rounds);
    steps.push_back(step);
  } else if (word == "snap" || word == "dump") {
    if (words.size() != 2) {
      what = word + " needs one FILE name";
      return false;
    }
    // The name is a single word from SplitWords, so it is neither empty nor holds blanks.
    if (!IsPlainFileName(words[1])) {
      what = "FILE must be a plain name inside the output folder, not '" + words[1] + "'";
      return false;
    }
    step.kind = word == "snap" ? ScriptStepKind::snap : ScriptStepKind::dump;
    step.file = words[1];
    steps.push_back(step);
  } else if (word == "memory") {
    long long bytes = 0;
    if (words.size() != 2) {
      what = "memory needs BYTES";
      return false;
    }
    // Zero is allowed here, while COUNT and N start at 1.
    if (!ParseWhole(words[1], 0, maxBytes, bytes)) {
      what = RangeError("BYTES", 0, maxBytes, words[1]);
      return false;
    }
    step.kind = ScriptStepKind::memory;
    step.bytes = static_cast<long>(bytes);
    steps.push_back(step);
  } else if (word == "nomouse") {
    // Blank lines and comments may come before it, as they do not clear first. A second nomouse is
    // refused by the same test.
    if (!first) {
      what = "nomouse is allowed only as the first directive";
      return false;
    }
    if (words.size() != 1) {
      what = "nomouse takes nothing after it";
      return false;
    }
    // A flag for the whole script; no step is added, so it takes no place in the timeline.
    noMouse = true;
  } else {
    what = "unknown directive '" + word + "'";
    return false;
  }
  return true;
}

// Stops at the first bad line. script is emptied at the start, but after a failure it still holds
// the steps of the lines before the bad one, so use it only when the result is true.
bool ParseScriptText(const std::string& text, ParsedScript& script, std::string& error) {
  script = ParsedScript{};
  bool first = true;
  int lineNumber = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Counted before anything is skipped, so the number in a message is the line's place in the
    // text.
    ++lineNumber;
    // getline leaves the carriage return of a CRLF ending; kept, it would turn "key Enter" into an
    // unknown key name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    // Only a # that starts the line makes a comment: "key #" presses that character.
    if (start == line.size() || line[start] == '#') continue;
    std::string what;
    // The line goes on with its indentation, which the columns reported for text depend on.
    if (!ParseDirective(line, lineNumber, first, script.steps, script.noMouse, what)) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    first = false;
  }
  return true;
}

// The reverse of ParseKey: 13 gives "Enter", 72 extended gives "Up", 65 gives "A" and 32 gives
// "Space" from the table.
std::string ScriptKeyName(int code, bool extended) {
  for (const KeyName& key : keyNames)
    if (key.code == code && key.extended == extended) return key.name;
  // A blank is named, as "key  " would read as a key without a name.
  if (!extended && code > 32 && code <= 126) return std::string(1, static_cast<char>(code));
  // Codes that a script cannot name end here, such as 1, or an extended code that the table lacks.
  return "";
}
