#include "platform/window/session_recording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/script/replay_script.h"

namespace {

struct KeyPress {
  int code;
  bool extended;
};

struct ButtonEdge {
  bool down;
  int x;
  int y;
};

struct Recorder {
  std::FILE* file = nullptr;
  std::deque<KeyPress> keys;        // pressed, not yet given to the program
  std::deque<ButtonEdge> edges;     // likewise
  int x = screenWidth / 2;          // where the pointer really is
  int y = screenHeight / 2;
  bool down = false;
  long idlePolls = 0;  // polls that saw nothing since the last step written
  int quietPolls = 0;
  long waitedPolls = 0;  // polls held back by a key the program has not read
  std::string text;  // printable keys given at consecutive polls, written as one text line
};

Recorder recorder;

// The longest text that one line of a script may hold.
constexpr size_t longestText = maxScriptLineLength - std::char_traits<char>::length("text ");

}  // namespace

// ---- Recording ---------------------------------------------------------------------------

bool StartRecording(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  recorder = Recorder{};
  recorder.file = file;
  std::fputs("# A session of TALVORIN, recorded in the window: talvorin-replay plays it.\n", file);
  std::fflush(file);
  return true;
}

bool Recording() { return recorder.file != nullptr; }

static void WriteLine(const std::string& line);

void RecordSetUp(const std::string& name, const std::string& value) {
  if (Recording()) WriteLine("set " + name + " " + value);
}

static void WriteLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), recorder.file);
  std::fflush(recorder.file);  // as it happens: a session cut short keeps what it had
}

static void FlushText() {
  Recorder& r = recorder;
  if (r.text.empty()) return;
  if (r.text.size() == 1)
    WriteLine("key " + ScriptKeyName(static_cast<unsigned char>(r.text[0]), false));
  else
    WriteLine("text " + r.text);
  r.text.clear();
}

static void FlushIdle() {
  Recorder& r = recorder;
  if (r.idlePolls == 0) return;
  FlushText();
  for (; r.idlePolls > 0; r.idlePolls -= std::min<long>(r.idlePolls, maxScriptIdle))
    WriteLine("idle " + std::to_string(std::min<long>(r.idlePolls, maxScriptIdle)));
}

void RecordKeyPress(int code, bool extended) {
  if (!Recording()) return;
  if (ScriptKeyName(code, extended).empty()) {
    // The program must not see a key that the replay could not give it.
    FlushIdle();
    FlushText();
    WriteLine("# a key the script cannot name was left out: " +
              std::string(extended ? "0 " : "") + std::to_string(code));
    return;
  }
  recorder.keys.push_back({code, extended});
}

void RecordMouseMotion(int x, int y) {
  recorder.x = x;
  recorder.y = y;
}

void RecordMouseButtons(bool down, int x, int y) {
  Recorder& r = recorder;
  r.x = x;
  r.y = y;
  if (down == r.down) return;
  r.down = down;
  r.edges.push_back({down, x, y});
}

static void GiveKey(const KeyPress& key) {
  Recorder& r = recorder;
  FlushIdle();
  if (!key.extended && key.code >= 32 && key.code <= 126) {
    if (r.text.size() == longestText) FlushText();
    r.text += static_cast<char>(key.code);
    PushKeyCode(key.code);
    return;
  }
  FlushText();
  WriteLine("key " + ScriptKeyName(key.code, key.extended));
  if (key.extended)
    PushExtendedKey(key.code);
  else
    PushKeyCode(key.code);
}

static void GiveMouse(const char* directive, int x, int y, int buttons) {
  FlushIdle();
  FlushText();
  WriteLine(std::string(directive) + " " + std::to_string(x) + " " + std::to_string(y));
  platform.mouse.x = x;
  platform.mouse.y = y;
  platform.mouse.buttons = buttons;
  recorder.quietPolls = scriptQuietPolls;
}

// Every poll that the timeline would count is either a step given to the program here or an
// idle round, so that the script written gives the replay each step at the same poll. The
// timeline gives a key at any poll with an empty buffer and a mouse step at once at a mouse
// read; keys wait here for a keyboard poll, so that a program reading only the mouse (a wait
// for a click) still gets its clicks, and mouse steps for a mouse read, so that the script
// never leans on the polls after which the timeline gives a mouse step unread.
void RecordPoll(PollKind kind) {
  Recorder& r = recorder;
  if (!Recording()) return;
  if (r.quietPolls > 0) {
    --r.quietPolls;
    return;
  }
  // The timeline waits for the program to read it, as long as it waits.
  if (!platform.keys.empty() && r.waitedPolls < scriptMaxWaitPolls) {
    ++r.waitedPolls;
    return;
  }
  r.waitedPolls = 0;
  if (kind != PollKind::mouseRead && !r.keys.empty()) {
    GiveKey(r.keys.front());
    r.keys.pop_front();
    return;
  }
  if (kind == PollKind::mouseRead && platform.mouse.installed) {
    if (!r.edges.empty()) {
      ButtonEdge e = r.edges.front();
      r.edges.pop_front();
      GiveMouse(e.down ? "press" : "release", e.x, e.y, e.down ? 1 : 0);
      return;
    }
    if (r.x != platform.mouse.x || r.y != platform.mouse.y) {
      GiveMouse("move", r.x, r.y, platform.mouse.buttons);
      return;
    }
  }
  if (!r.text.empty()) FlushText();
  ++r.idlePolls;
}

void FinishRecording() {
  if (!Recording()) return;
  FlushIdle();
  FlushText();
  std::fclose(recorder.file);
  recorder = Recorder{};
}
