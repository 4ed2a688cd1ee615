// Sessions written and played as replay scripts, at the level of the program's input polls:
// a recorded script gives the replay the same keys and mouse steps at the same polls, so that
// it reaches the same screens and the same state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform_core.h"

// ---- Recording ---------------------------------------------------------------------------
// While recording, the backend hands its input here instead of to the program; the polls
// give it to the program in the order and at the kinds of poll that the replay keeps to,
// and each step is written as it happens.

bool StartRecording(const std::string& path, std::string& error);
bool Recording();
void RecordKeyPress(int code, bool extended);  // a character, or 0 and then a scan code
void RecordMouseMotion(int x, int y);          // screen pixels
void RecordMouseButtons(bool down, int x, int y);  // any button counts as the script's one
void RecordPoll(PollKind kind);
// The polls that saw nothing since the last step, so that the replay ends at the same poll.
void FinishRecording();

// ---- Playing -----------------------------------------------------------------------------
// The polls play a script's steps where the replay would give them; the backend paces them.

bool StartPlaying(const std::string& path, std::string& error);
bool Playing();
void StopPlaying();  // the user takes over: the rest of the script is dropped
// True when this poll would perform a key or mouse step of the script: the backend may let
// time pass first, at a human pace, and then calls PlayPoll.
bool PlayStepDue(PollKind kind);
void PlayPoll(PollKind kind);
