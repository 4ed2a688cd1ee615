// The replay's script language and the timeline it is played on, shared by the replay, the
// window's player and its recorder. Each line is one directive; README's table lists them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_output.h"
#include "platform/platform_core.h"
#include "platform/script/message_excerpt.h"

enum class ScriptStepKind { keyPress, text, mouseMove, mousePress, mouseRelease, idle, snap, dump, memory };

// One line of a script, a click already split into its press and its release.
struct ScriptStep {
  int line = 0;
  ScriptStepKind kind = ScriptStepKind::idle;
  int code = 0;  // key press: the character code, or the scan code that follows a 0
  bool extended = false;
  long count = 1;  // key presses, characters of a text, or idle rounds
  int x = 0;       // mouse steps: screen pixel
  int y = 0;
  long bytes = 0;    // memory
  std::string text;  // text: its characters, one press each; snap, dump: a plain file name
};

// The file a script was read from, so that no dump or snap can write over it.
struct ScriptFile {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// A `set NAME VALUE` line: a value for the program to take before it runs.
struct ScriptSetUp {
  int line = 0;
  std::string name;
  std::string value;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  bool noMouse = false;
  std::vector<ScriptSetUp> setUps;  // all before the first step
};

// Bounds of a script, so that no script can take the machine's memory or run for hours. A
// mouse step counts as the polls it may take (scriptMousePolls, below).
constexpr long maxScriptBytes = 1024 * 1024;
constexpr size_t maxScriptLineLength = 1000;
constexpr long long maxScriptKeyCount = 1000;
constexpr long long maxScriptIdle = 100000;
constexpr long long maxScriptPolls = 1000000;  // key presses, text characters, idle rounds, mouse steps
constexpr int maxScriptOutputFiles = 1000;     // snaps and dumps

// What a replay may cost as it plays, counted as it goes: every poll, waits included, and
// every integration step (a frame costs "Display every" of them). Past either, the replay
// stops there. Each poll of a run is a frame's picture, each step up to 50 masses moved.
constexpr long long maxReplayPolls = 2000000;
constexpr long long maxReplaySteps = 100000000;

// False on a script beyond a bound or with a malformed line, with the reason in error ("line
// N: what is wrong"); script is then left as it was.
bool ReadScriptText(const std::string& text, ParsedScript& script, std::string& error);

// The script's set-ups to the program (HandSetUps), in order, all or none; false with "line N:
// why" for the first it does not take.
bool HandScriptSetUps(const ParsedScript& script, std::string& error);

// A regular file, read to its end, or standard input (named "-", or by a path that is it)
// unless that is a terminal; no more of it than a script may hold. A named pipe, a device or
// a file that would make the read wait (such as /proc/kmsg) is refused at once. False with
// the reason otherwise.
bool ReadScriptFile(const std::string& path, std::string& text, ScriptFile& file,
                    std::string& error);

// Whether the script writes files (snaps, dumps), and so needs its output folder.
bool ScriptWritesFiles(const ParsedScript& script);

// Why the script's snap or dump name must not be written in the folder, or "": the script
// itself, or what OutputNameObstacle refuses.
std::string ScriptOutputObstacle(const OutputFolder& folder, const std::string& name,
                                 const ScriptFile& script);
// Every snap and dump name checked against the folder, as it is now; false with "line N:
// ..." for the first that cannot be written.
bool CheckScriptOutputs(const ParsedScript& script, const OutputFolder& folder,
                        const ScriptFile& scriptFile, std::string& error);

// The name under which the script's key directive gives this code, or "" for a code it
// cannot give (such as Ctrl+letters and the Alt keys).
std::string ScriptKeyName(int code, bool extended);

// ---- The timeline ------------------------------------------------------------------------
// A script is played on the program's input polls, not on time, so that a session plays the
// same however fast the machine is. Each key waits until the program has read the previous
// one (for at most scriptMaxWaitPolls polls); a mouse step applies at the next read of the
// mouse, or after scriptMouseWaitPolls polls of any kind; scriptQuietPolls polls that perform
// nothing follow every mouse step; an idle round is one poll.

constexpr int scriptQuietPolls = 3;        // time for the program to read the mouse and answer
constexpr int scriptMouseWaitPolls = 3;    // a program that is not reading the mouse gets it anyway
constexpr long scriptMaxWaitPolls = 10000;  // then a step held back by an unread key goes ahead
// The most polls a mouse step takes: those waiting for a read of the mouse, its own, the quiet.
constexpr long long scriptMousePolls = scriptMouseWaitPolls + 1 + scriptQuietPolls;

struct ScriptTimeline {
  std::vector<ScriptStep> steps;
  size_t next = 0;           // the step under way
  long doneOfStep = 0;       // presses or rounds of it already performed
  int quietPolls = 0;        // polls that still perform nothing after a mouse step
  long waitedPolls = 0;      // polls that a key not yet read has held the step under way back by
  int mouseWaitedPolls = 0;  // polls that a mouse step has waited for a read of the mouse
};

enum class ScriptPollAction { quiet, waitForKeyRead, waitForMouseRead, perform, end };

// What one poll does: first the steps from the timeline's next up to step that take no poll of
// their own (snaps, dumps, memory, and mouse steps without a mouse), then the action, which
// for perform is a round of step.
struct ScriptPoll {
  ScriptPollAction action = ScriptPollAction::quiet;
  size_t step = 0;
};

// Snap, dump: what a player that writes files writes. Memory is none: it is the program's
// world, which the timeline sets for every player.
bool IsScriptOutputStep(const ScriptStep& step);

// What this poll would do, given the keys the program has not read and its mouse; changes
// nothing, so that a player may pace the step first.
ScriptPoll PlanScriptPoll(const ScriptTimeline& timeline, PollKind kind);
// The poll as planned, once its output steps are done: the memory steps passed take effect, a
// key, a text's character or a mouse step goes to the program, and the timeline moves on.
void PlayScriptPoll(ScriptTimeline& timeline, const ScriptPoll& poll);
