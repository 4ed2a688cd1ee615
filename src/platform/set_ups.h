// Values by name that come with a session, a script's `set NAME VALUE` lines, handed to the
// program before it runs: the program's main installs its taker, so that the platform names
// nothing above it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct NamedSetUp {
  std::string name;
  std::string value;
};

// All of a session's set-ups or none: a script refused for one of them hands the program
// nothing. False, with why and the index of the one refused.
using SetUpTaker = bool (*)(const std::vector<NamedSetUp>& setUps, size_t& refused,
                            std::string& error);
void SetSetUpTaker(SetUpTaker taker);

// False, with why, when no taker is installed (refused is then 0) or the taker refuses one.
bool HandSetUps(const std::vector<NamedSetUp>& setUps, size_t& refused, std::string& error);
