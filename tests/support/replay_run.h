// The replay program run on a script, as a shell would run it: for the tests of whole sessions
// and of the program's own command line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct ReplayRun {
  int exitCode = -1;   // -1 when it did not end by itself
  std::string out;     // standard output
  std::string errors;  // standard error
};

// The replay with these arguments; standard input is the text given, through a pipe, and
// nothing otherwise. What it writes to standard output and error stays in folder, which is
// made if missing, as out.txt and err.txt.
ReplayRun RunReplayWith(const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder, const std::string* input = nullptr);

// The replay on the script at scriptPath, writing its files into folder.
ReplayRun RunReplayOn(const std::string& scriptPath, const std::filesystem::path& folder,
                      const std::string* input = nullptr);

// The same with the script written to folder/script.txt first.
ReplayRun RunReplay(const std::filesystem::path& folder, const std::string& script);

// The replay started with these arguments and left running, its input and output /dev/null:
// its process id, for a test that stops it and reaps it; -1 when it did not start.
pid_t StartReplayWith(const std::vector<std::string>& arguments);
