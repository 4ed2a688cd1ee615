// The replay: the program's input polls play back a script, read whole before the
// program starts. The script is a timeline of polls, not of time, so a session replays the
// same however fast the machine is.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_output.h"
#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "platform/replay/replay.h"
#include "platform/screen_text.h"
#include "platform/script/replay_script.h"

namespace {

struct ReplayState {
  ReplayStateSource stateJson = nullptr;  // the program's state for a dump, as its main hands it
  ReplayWorkSource stepsTaken = nullptr;  // the program's integration steps, likewise
  bool loaded = false;  // until a script is loaded, polls see nothing and never end anything
  ScriptTimeline timeline;
  std::string outputDirectory = ".";  // as named, for messages
  OutputFolder folder;                // opened at the load when the script writes files
  ScriptFile script;
  long long polls = 0;   // since the load
  int64_t firstSteps = 0;  // the program's count of steps at the load
};

}  // namespace

static ReplayState replay;

// ---- Reading the script ----------------------------------------------------------------

void SetReplayStateSource(ReplayStateSource source) { replay.stateJson = source; }

void SetReplayWorkSource(ReplayWorkSource source) { replay.stepsTaken = source; }

static int64_t StepsTaken() { return replay.stepsTaken != nullptr ? replay.stepsTaken() : 0; }

// A new script, or none, starts from nothing: no keys left over, the mouse as the script says,
// the default memory; the program's sources stay.
static void StartAfresh(ReplayState next, bool mouseInstalled) {
  next.stateJson = replay.stateJson;
  next.stepsTaken = replay.stepsTaken;
  next.firstSteps = StepsTaken();
  CloseOutputFolder(replay.folder);
  // The screen's words are kept only for a script that snaps them.
  bool words = std::any_of(next.timeline.steps.begin(), next.timeline.steps.end(),
                           [](const ScriptStep& s) {
                             return s.kind == ScriptStepKind::snap && s.text.ends_with(".txt");
                           });
  KeepScreenText(words);
  replay = std::move(next);
  platform.keys.clear();
  platform.mouse.installed = mouseInstalled;
  platform.mouse.buttons = 0;
  platform.memoryLimit = PlatformCore{}.memoryLimit;
}

static bool LoadScript(const std::string& text, const std::string& outputDirectory,
                       const ScriptFile& scriptFile, std::string& error) {
  ParsedScript script;
  if (!ReadScriptText(text, script, error)) return false;

  ReplayState loaded;
  // The folder is opened once, here, and every file written relative to it: nothing done to
  // its path while the replay runs can send a file elsewhere.
  if (ScriptWritesFiles(script)) {
    std::string why;
    if (!OpenOutputFolder(outputDirectory, true, false, loaded.folder, why)) {
      error = "the output folder " + MessageExcerpt(outputDirectory, 4096) +
              " cannot be used: " + why;
      return false;
    }
    if (!CheckScriptOutputs(script, loaded.folder, scriptFile, error)) {
      CloseOutputFolder(loaded.folder);
      return false;
    }
  }
  // Last, so that a script refused for its files hands the program nothing.
  if (!HandScriptSetUps(script, error)) {
    CloseOutputFolder(loaded.folder);
    return false;
  }
  loaded.loaded = true;
  loaded.timeline.steps = std::move(script.steps);
  loaded.outputDirectory = outputDirectory;
  loaded.script = scriptFile;
  StartAfresh(std::move(loaded), !script.noMouse);
  return true;
}

bool LoadReplayScriptText(const std::string& text, const std::string& outputDirectory,
                          std::string& error) {
  return LoadScript(text, outputDirectory, ScriptFile{}, error);
}

bool LoadReplayScript(const std::string& path, const std::string& outputDirectory,
                      std::string& error) {
  std::string text;
  ScriptFile scriptFile;
  return ReadScriptFile(path, text, scriptFile, error) &&
         LoadScript(text, outputDirectory, scriptFile, error);
}

// Back to no script, as before the first load, so that tests in one process start clean.
void UnloadReplayScript() { StartAfresh(ReplayState{}, true); }

// ---- Playing it back ---------------------------------------------------------------------

[[noreturn]] static void StopReplay(int exitCode, const std::string& message) {
  std::fflush(stdout);
  const std::string line = message + "\n";  // one write: stderr is unbuffered
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::exit(exitCode);
}

// Writes bytes as name in the output folder, whole; false with the reason. What has become of
// the name since the script was read counts: never the script, a link or a folder.
static bool WriteOutputFile(const std::string& name, const void* bytes, size_t size,
                            std::string& why) {
  why = ScriptOutputObstacle(replay.folder, name, replay.script);
  return why.empty() && WriteFileWhole(replay.folder, name, bytes, size, why);
}

// A test run must not go on as if a file had been written: a file that cannot be written
// ends the replay with exit code 3, and says why.
static void PerformOutput(const ScriptStep& step) {
  const std::string where = "replay: line " + std::to_string(step.line) + ": ";
  std::string why;
  bool written = false;
  if (step.kind == ScriptStepKind::snap && step.text.ends_with(".txt")) {
    // The screen's words, as the page gives them to a screen reader.
    std::string words = ScreenText();
    written = WriteOutputFile(step.text, words.data(), words.size(), why);
  } else if (step.kind == ScriptStepKind::snap) {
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

// The work counted so far, past its budget: the replay stops at the step under way, and the
// files written before stay.
static void KeepToBudget() {
  const ScriptTimeline& t = replay.timeline;
  const int64_t steps = StepsTaken() - replay.firstSteps;
  std::string over;
  if (++replay.polls > maxReplayPolls)
    over = std::to_string(maxReplayPolls) + " polls";
  else if (steps > maxReplaySteps)
    over = std::to_string(maxReplaySteps) + " integration steps";
  if (over.empty()) return;
  const size_t at = std::min(t.next, t.steps.size() - 1);
  const int line = t.steps.empty() ? 0 : t.steps[at].line;
  StopReplay(2, "replay: line " + std::to_string(line) + ": the script's work passes the budget of " +
                    over + "; stopped there");
}

void BackendSessionPoll(PollKind kind) {
  if (!replay.loaded) {
    // Nothing could ever answer this read.
    if (kind == PollKind::keyRead && platform.keys.empty())
      StopReplay(3, "replay: a key is read, but no script is loaded");
    return;
  }
  KeepToBudget();
  ScriptTimeline& timeline = replay.timeline;
  ScriptPoll poll = PlanScriptPoll(timeline, kind);
  for (size_t i = timeline.next; i < poll.step; ++i)
    if (IsScriptOutputStep(timeline.steps[i])) PerformOutput(timeline.steps[i]);
  if (poll.action == ScriptPollAction::end) StopReplay(0, "script ended");
  PlayScriptPoll(timeline, poll);
}

// ---- The rest of the backend: pages in memory, no sound, no time --------------------------

bool BackendOpen(std::string&) { return true; }
void BackendClose() {}
void BackendPumpEvents() {}  // the script is all its input
void BackendPresent() {}
void BackendSleep(int64_t, int64_t) {}
bool BackendWorkTurn(int64_t) { return false; }  // the script's keys come at polls only
void BackendPageShown() {}
void BackendCursor(bool) {}
void BackendTone(int) {}

static HeardVoices heardVoices;

void BackendVoices(const double* hertz, const double* loudness, int count) {
  HeardVoices& h = heardVoices;
  ++h.calls;
  if (count > 0) ++h.voicedCalls;
  h.count = count;
  for (int i = 0; i < count && i < heardVoiceCapacity; ++i) {
    h.hertz[i] = hertz[i];
    h.loudness[i] = loudness[i];
  }
}

const HeardVoices& VoicesHeard() { return heardVoices; }
void ForgetVoicesHeard() { heardVoices = HeardVoices{}; }
void BackendDelay(int) {}  // the replay never waits
bool BackendTextScreenKey(int&) { return false; }  // the script's keys serve the text screen too
