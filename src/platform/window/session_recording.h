// Sessions written as replay scripts, at the level of the program's input polls: a recorded
// script gives the replay the same keys and mouse steps at the same polls, so that it reaches
// the same screens and the same state. Played ones are the script player's.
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
// A set-up the session started with, written before its first step.
void RecordSetUp(const std::string& name, const std::string& value);
void RecordKeyPress(int code, bool extended);  // a character, or 0 and then a scan code
void RecordMouseMotion(int x, int y);          // screen pixels
void RecordMouseButtons(bool down, int x, int y);  // any button counts as the script's one
void RecordPoll(PollKind kind);
// The polls that saw nothing since the last step, so that the replay ends at the same poll.
void FinishRecording();
