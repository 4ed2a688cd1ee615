#include "platform/window/session_recording.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/file_output.h"
#include "platform/script/replay_script.h"
#include "platform/script/script_player.h"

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
  bool on = false;
  std::string path;  // as given, for messages
  OutputFolder folder;
  OutputFile file;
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

// The dump at exit, and what the session's files have to tell.
struct SessionFiles {
  std::string dumpPath;
  OutputFolder dumpFolder;
  std::string dumpName;
  bool failed = false;  // a file of the session could not be written
  std::string note;     // for the window's note, not yet shown
};

Recorder recorder;
SessionFiles session;

// The folder and the name of a path, the folder opened once. A link to a folder on the way
// is the user's own; the file itself must be one that may be written.
bool OpenOutputPath(const std::string& path, OutputFolder& folder, std::string& name,
                    std::string& error) {
  const std::filesystem::path split = path;
  name = split.filename().string();
  std::string why;
  if (name.empty() || name == "." || name == "..")
    why = "it names a folder";
  else if (OpenOutputFolder(split.parent_path().string(), false, true, folder, why))
    why = OutputNameObstacle(folder, name);
  if (why.empty()) return true;
  CloseOutputFolder(folder);
  error = "cannot write " + MessageExcerpt(path, 4096) + ": " + why;
  return false;
}

// The longest text that one line of a script may hold.
constexpr size_t longestText = maxScriptLineLength - std::char_traits<char>::length("text ");

}  // namespace

// ---- The session's files -------------------------------------------------------------------

bool StartSessionFiles(const std::string& recordPath, const std::string& playPath,
                       const std::string& dumpPath, std::string& error) {
  SessionFiles files;
  files.dumpPath = dumpPath;
  if (!dumpPath.empty() && !OpenOutputPath(dumpPath, files.dumpFolder, files.dumpName, error))
    return false;
  bool started = (recordPath.empty() || StartRecording(recordPath, error)) &&
                 (playPath.empty() || StartPlaying(playPath, error));
  // The dump at exit would write over the recording or the script played.
  struct stat dumped;
  struct stat played;
  const bool dumpExists =
      files.dumpFolder.fd >= 0 &&
      fstatat(files.dumpFolder.fd, files.dumpName.c_str(), &dumped, AT_SYMLINK_NOFOLLOW) == 0;
  const char* clash = nullptr;
  if (started && recorder.on && files.dumpFolder.fd >= 0 &&
      SameOutputFile(recorder.folder, recorder.file.name, files.dumpFolder, files.dumpName))
    clash = "--record";
  if (started && !playPath.empty() && dumpExists && stat(playPath.c_str(), &played) == 0 &&
      dumped.st_dev == played.st_dev && dumped.st_ino == played.st_ino)
    clash = "--play";
  if (clash != nullptr)
    error = std::string(clash) + " and --dump-at-exit name the same file, " +
            MessageExcerpt(dumpPath, 4096);
  if (!started || clash != nullptr) {
    DiscardOutputFile(recorder.file);
    CloseOutputFolder(recorder.folder);
    recorder = Recorder{};
    StopPlaying();
    CloseOutputFolder(files.dumpFolder);
    return false;
  }
  CloseOutputFolder(session.dumpFolder);
  session = files;
  return true;
}

bool FinishSessionFiles(std::string (*stateJson)()) {
  bool written = FinishRecording();
  SessionFiles& s = session;
  if (s.dumpFolder.fd >= 0 && stateJson != nullptr) {
    const std::string json = stateJson();
    std::string why;
    if (!WriteFileWhole(s.dumpFolder, s.dumpName, json.data(), json.size(), why)) {
      std::fprintf(stderr, "talvorin: cannot write %s: %s\n",
                   MessageExcerpt(s.dumpPath, 4096).c_str(), why.c_str());
      s.failed = true;
    }
  }
  return written && !s.failed;
}

std::string TakeSessionNote() {
  std::string note;
  std::swap(note, session.note);
  return note;
}

// ---- Recording ---------------------------------------------------------------------------

bool StartRecording(const std::string& path, std::string& error) {
  Recorder started;
  started.path = path;
  std::string name;
  if (!OpenOutputPath(path, started.folder, name, error)) return false;
  const std::string header =
      "# A session of TALVORIN, recorded in the window: talvorin-replay plays it.\n";
  std::string why;
  if (!CreateOutputFile(started.folder, name, true, started.file, why) ||
      !WriteOutputFile(started.file, header.data(), header.size(), why)) {
    error = "cannot write " + MessageExcerpt(path, 4096) + ": " + why;
    DiscardOutputFile(started.file);
    CloseOutputFolder(started.folder);
    return false;
  }
  DiscardOutputFile(recorder.file);
  CloseOutputFolder(recorder.folder);
  recorder = started;
  recorder.on = true;
  session.failed = false;
  session.note.clear();
  return true;
}

bool Recording() { return recorder.on; }

// The recording ends at the first write that fails: the program gets its input directly from
// then on, what the recorder held back included, and the session says so.
static void RecordingFailed(const std::string& why) {
  Recorder& r = recorder;
  const std::string what = "cannot write " + MessageExcerpt(r.path, 4096) + ": " + why;
  std::fprintf(stderr, "talvorin: %s; the session is not recorded\n", what.c_str());
  session.note = "Recording stopped: " + what;
  session.failed = true;
  for (const KeyPress& key : r.keys) {
    if (key.extended)
      PushExtendedKey(key.code);
    else
      PushKeyCode(key.code);
  }
  platform.mouse.x = r.x;
  platform.mouse.y = r.y;
  platform.mouse.buttons = r.down ? 1 : 0;
  DiscardOutputFile(r.file);
  CloseOutputFolder(r.folder);
  r = Recorder{};
}

static void WriteLine(const std::string& line);

void RecordSetUp(const std::string& name, const std::string& value) {
  if (Recording()) WriteLine("set " + name + " " + value);
}

static void WriteLine(const std::string& line) {
  if (!recorder.on) return;
  const std::string text = line + "\n";
  std::string why;
  if (!WriteOutputFile(recorder.file, text.data(), text.size(), why)) RecordingFailed(why);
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
  // The program has it first: a write that fails then hands it the keys after this one.
  if (key.extended)
    PushExtendedKey(key.code);
  else
    PushKeyCode(key.code);
  FlushIdle();
  if (!key.extended && key.code >= 32 && key.code <= 126) {
    if (r.text.size() == longestText) FlushText();
    r.text += static_cast<char>(key.code);
    return;
  }
  FlushText();
  WriteLine("key " + ScriptKeyName(key.code, key.extended));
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
    KeyPress key = r.keys.front();
    r.keys.pop_front();
    GiveKey(key);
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

void RecordClosedBetweenPolls() {
  if (!Recording()) return;
  FlushIdle();
  FlushText();
  WriteLine("# the window was closed while the program was busy (a key, a frame); it went on to "
            "its next poll and ended there, where the replay ends");
}

bool FinishRecording() {
  Recorder& r = recorder;
  if (!r.on) return !session.failed;
  FlushIdle();
  FlushText();
  std::string why;
  if (r.on && !CommitOutputFile(r.file, why)) RecordingFailed(why);
  CloseOutputFolder(r.folder);
  r = Recorder{};
  return !session.failed;
}
