// What the window's and the replay's command lines share: the version and licence, the check
// of a file that the program will write only when it ends, and the reading of a --set.
#pragma once

#include <string>

// An argument as a message on the terminal quotes it: control characters as '?', cut when long.
std::string QuotedArgument(const std::string& text);

// "PROGRAM VERSION", then the copyright and the licence, a line each.
std::string VersionText(const std::string& program);

// "" when a file can be written at path (its folder exists and takes new files, and path is
// not itself a folder); else why not, for "cannot write PATH: ...".
std::string OutputPathProblem(const std::string& path);

// A --set argument, NAME=VALUE: false, with the line that says why, when it has no '=', names
// no setting or holds a character that is not printable (no field takes one, and no recording
// could write it). The value is checked by its screen later, when the set-ups are set.
bool ReadSetArgument(const std::string& argument, std::string& name, std::string& value,
                     std::string& error);
