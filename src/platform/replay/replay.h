// The replay's script: the program's test interface. Only a program that links the replay has
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script/message_excerpt.h"

// Reads a script; on a malformed line false, with "line N: what is wrong" in error, and on a
// script that cannot be read or is beyond the bounds false with the reason. Files that the
// script names are written in outputDirectory, which is made if it is missing and opened
// here, once, when the script writes any; a folder that is a link or cannot be written, and a
// name that cannot be written there, refuse the script.
bool LoadReplayScript(const std::string& path, const std::string& outputDirectory,
                      std::string& error);
bool LoadReplayScriptText(const std::string& text, const std::string& outputDirectory,
                          std::string& error);

// The program's state as one JSON object, for the script's dumps: the replay's main hands the
// program's own writer here, so that the platform names nothing above it.
using ReplayStateSource = std::string (*)();
void SetReplayStateSource(ReplayStateSource source);
// The integration steps the program has taken so far, for the budget of a replay's work.
using ReplayWorkSource = int64_t (*)();
void SetReplayWorkSource(ReplayWorkSource source);

// The replay is silent; what the program last asked SoundVoices for is kept for its tests.
constexpr int heardVoiceCapacity = 64;
struct HeardVoices {
  long calls = 0;
  long voicedCalls = 0;  // of them, those with voices
  int count = 0;  // of the last call; only the first heardVoiceCapacity are kept
  double hertz[heardVoiceCapacity] = {};
  double loudness[heardVoiceCapacity] = {};
};
const HeardVoices& VoicesHeard();
void ForgetVoicesHeard();

// Back to no script: polls see nothing.
void UnloadReplayScript();
