// The headless replay's script: the program's test interface. Loading one selects nothing;
// the executable (or a test) selects the headless backend as well.
#pragma once

#include <string>

// Reads a script; on a malformed line false, with "line N: what is wrong" in error. Files
// that the script names are written in outputDirectory.
bool LoadReplayScript(const std::string& path, const std::string& outputDirectory,
                      std::string& error);
bool LoadReplayScriptText(const std::string& text, const std::string& outputDirectory,
                          std::string& error);

// The program's state as one JSON object, for the script's dumps: the replay's main hands the
// program's own writer here, so that the platform names nothing above it.
using ReplayStateSource = std::string (*)();
void SetReplayStateSource(ReplayStateSource source);

// Back to no script: polls see nothing.
void UnloadReplayScript();
