// A script played as a demonstration, in the window (--play) or the page (?script=NAME): its
// steps at the polls where the replay gives them, keys and clicks at a human pace that the
// backend keeps, and no files written. The user's first key or click takes over.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform_core.h"

constexpr int64_t playStepGapNs = 150'000'000;  // a human pace between two keys of a script

// The script read, its set-ups handed to the program (HandScriptSetUps) and its mouse as it
// says; false with why for a script that the replay would refuse.
bool StartPlayingText(const std::string& text, std::string& error);
bool StartPlaying(const std::string& path, std::string& error);  // a file's
bool Playing();
void StopPlaying();  // the user takes over: the rest of the script is dropped
// True when this poll would perform a key or mouse step of the script: the backend may let
// time pass first, at a human pace, and then calls PlayPoll.
bool PlayStepDue(PollKind kind);
void PlayPoll(PollKind kind);
