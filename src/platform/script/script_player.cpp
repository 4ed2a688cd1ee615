#include "platform/script/script_player.h"

#include <utility>

#include "platform/script/replay_script.h"

namespace {

struct Player {
  bool on = false;
  ScriptTimeline timeline;
};

Player player;

}  // namespace

bool StartPlayingText(const std::string& text, std::string& error) {
  ParsedScript script;
  // A demonstration writes no files: the names of its snaps and dumps are not looked up.
  if (!ReadScriptText(text, script, error) || !HandScriptSetUps(script, error))
    return false;
  player = Player{};
  player.on = true;
  player.timeline.steps = std::move(script.steps);
  platform.mouse.installed = !script.noMouse;
  return true;
}

bool StartPlaying(const std::string& path, std::string& error) {
  std::string text;
  ScriptFile file;
  if (!ReadScriptFile(path, text, file, error) || !StartPlayingText(text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool Playing() { return player.on; }

void StopPlaying() { player = Player{}; }

bool PlayStepDue(PollKind kind) {
  if (!player.on) return false;
  ScriptPoll poll = PlanScriptPoll(player.timeline, kind);
  return poll.action == ScriptPollAction::perform &&
         player.timeline.steps[poll.step].kind != ScriptStepKind::idle;
}

void PlayPoll(PollKind kind) {
  Player& p = player;
  if (!p.on) return;
  // Snaps and dumps belong to the replay: a demonstration leaves no files behind.
  ScriptPoll poll = PlanScriptPoll(p.timeline, kind);
  PlayScriptPoll(p.timeline, poll);
  // At the script's end the user has the program, in the memory the script left.
  if (poll.action == ScriptPollAction::end) StopPlaying();
}
