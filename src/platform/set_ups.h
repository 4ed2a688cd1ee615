// Values by name that come with a session, a script's `set NAME VALUE` lines, handed to the
// program before it runs: the program's main installs its taker, so that the platform names
// nothing above it.
#pragma once

#include <string>

using SetUpTaker = bool (*)(const std::string& name, const std::string& value, std::string& error);
void SetSetUpTaker(SetUpTaker taker);

// False, with why, when no taker is installed or the taker has no such name.
bool HandSetUp(const std::string& name, const std::string& value, std::string& error);
