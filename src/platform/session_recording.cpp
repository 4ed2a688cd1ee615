#include "platform/session_recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/replay_script.h"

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
  std::string text;  // printable keys given at consecutive polls, written as one text line
};

// A waiting step goes ahead after this many polls, as in the replay, so that nothing stalls.
constexpr long maxWaitPolls = 10000;

struct Player {
  bool on = false;
  std::vector<ScriptStep> steps;
  size_t next = 0;
  long doneOfStep = 0;
  int quietPolls = 0;
  long waitedPolls = 0;
};

Recorder recorder;
Player player;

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
  WriteLine("idle " + std::to_string(r.idlePolls));
  r.idlePolls = 0;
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
  recorder.quietPolls = quietPollsAfterMouse;
}

// The replay gives a key at any poll with an empty buffer and a mouse step only at a mouse
// read. Keys wait here for a keyboard poll, so that a program reading only the mouse (a wait
// for a click) still gets its clicks; the mouse reads between count as polls that saw
// nothing, which is what they are in the replay too.
void RecordPoll(PollKind kind) {
  Recorder& r = recorder;
  if (!Recording()) return;
  if (r.quietPolls > 0) {
    --r.quietPolls;
    return;
  }
  if (!platform.keys.empty()) return;  // the replay waits for the program to read it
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

// ---- Playing -----------------------------------------------------------------------------

bool StartPlaying(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ParsedScript script;
  if (!ParseScriptText(text, script, error)) {
    error = path + ": " + error;
    return false;
  }
  player = Player{};
  player.on = true;
  player.steps = std::move(script.steps);
  platform.mouse.installed = !script.noMouse;
  return true;
}

bool Playing() { return player.on; }

void StopPlaying() { player = Player{}; }

static bool IsMouseStep(const ScriptStep& step) {
  return step.kind == ScriptStepKind::mouseMove || step.kind == ScriptStepKind::mousePress ||
         step.kind == ScriptStepKind::mouseRelease;
}

// Steps that give no input: memory is the program's world and is kept; pictures and dumps
// belong to the replay, and a demonstration leaves no files behind.
static void SkipOutputSteps() {
  Player& p = player;
  for (; p.next < p.steps.size(); ++p.next) {
    const ScriptStep& step = p.steps[p.next];
    if (step.kind == ScriptStepKind::memory)
      platform.memoryLimit = step.bytes;
    else if (step.kind != ScriptStepKind::snap && step.kind != ScriptStepKind::dump)
      break;
    p.waitedPolls = 0;
  }
  while (p.next < p.steps.size() && IsMouseStep(p.steps[p.next]) && !platform.mouse.installed)
    ++p.next;
}

// The step this poll would perform, or nullptr when it performs none.
static const ScriptStep* StepAt(PollKind kind) {
  Player& p = player;
  if (!p.on || p.quietPolls > 0) return nullptr;
  bool overdue = p.waitedPolls >= maxWaitPolls;
  if (!platform.keys.empty() && !overdue) return nullptr;
  SkipOutputSteps();
  if (p.next == p.steps.size()) return nullptr;
  const ScriptStep& step = p.steps[p.next];
  if (IsMouseStep(step) && kind != PollKind::mouseRead && !overdue) return nullptr;
  return &step;
}

bool PlayStepDue(PollKind kind) {
  const ScriptStep* step = StepAt(kind);
  return step != nullptr && step->kind != ScriptStepKind::idle;
}

void PlayPoll(PollKind kind) {
  Player& p = player;
  if (!p.on) return;
  if (p.quietPolls > 0) {
    --p.quietPolls;
    return;
  }
  const ScriptStep* found = StepAt(kind);
  if (found == nullptr) {
    // At the script's end the user has the program.
    if (p.next == p.steps.size()) StopPlaying();
    else ++p.waitedPolls;
    return;
  }
  const ScriptStep& step = *found;
  p.waitedPolls = 0;
  switch (step.kind) {
    case ScriptStepKind::keyPress:
      if (step.extended)
        PushExtendedKey(step.code);
      else
        PushKeyCode(step.code);
      break;
    case ScriptStepKind::mouseMove:
    case ScriptStepKind::mousePress:
    case ScriptStepKind::mouseRelease:
      platform.mouse.x = step.x;
      platform.mouse.y = step.y;
      if (step.kind == ScriptStepKind::mousePress) platform.mouse.buttons = 1;
      if (step.kind == ScriptStepKind::mouseRelease) platform.mouse.buttons = 0;
      p.quietPolls = quietPollsAfterMouse;
      break;
    default: break;  // an idle round
  }
  if (++p.doneOfStep >= step.count) {
    ++p.next;
    p.doneOfStep = 0;
  }
}
