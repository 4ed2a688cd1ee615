/*
 * Runs the replay program as a child process and collects its exit code and output. RunReplay
 * writes the script and passes it to RunReplayOn, which builds the arguments for RunReplayWith;
 * that one waits for the child and then reads its output files. Trouble with the pipe, the start
 * or the wait becomes a test failure and a result whose exit code is still -1. StartReplayWith
 * returns at once and leaves the child to its caller.
 */
#include "replay_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "test_support.h"

// POSIX leaves this declaration to the program; it hands the child the test's own environment.
extern char** environ;

ReplayRun RunReplayWith(const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder, const std::string* input) {
  std::filesystem::create_directories(folder);
  const std::string outFile = (folder / "out.txt").string();
  const std::string errFile = (folder / "err.txt").string();
  ReplayRun run;
  // The whole input goes into the pipe before the program starts, so that no write can block
  // on it or meet a program that has already ended; it must fit the pipe's buffer.
  int pipeEnds[2] = {-1, -1};
  if (input != nullptr) {
    if (pipe(pipeEnds) != 0) {
      ADD_FAILURE() << "no pipe: " << std::strerror(errno);
      return run;
    }
    // The size is tested first, since a write larger than the buffer would block for ever with no
    // reader yet.
    const bool written = input->size() <= 65536 &&
                         write(pipeEnds[1], input->data(), input->size()) ==
                             static_cast<ssize_t>(input->size());
    // Closed before the child starts: an inherited write end would keep it from ever seeing the
    // end of its input.
    close(pipeEnds[1]);
    if (!written) {
      close(pipeEnds[0]);
      ADD_FAILURE() << "the replay's input of " << input->size() << " bytes did not fit a pipe";
      return run;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  // Truncated, so that a second run in the same folder does not keep the tail of a longer earlier
  // output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string program = REPLAY_EXECUTABLE;
  // The pointers refer to the strings of program and arguments, which must stay unchanged until
  // the spawn has returned.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy by now, or never started; either way this one is done with.
  if (input != nullptr) close(pipeEnds[0]);
  // posix_spawn returns the error number itself, so the message uses that and not errno.
  if (spawned != 0) {
    ADD_FAILURE() << program << " did not start: " << std::strerror(spawned);
    return run;
  }
  int status = 0;
  pid_t ended = -1;
  // A signal may interrupt the wait while the child is still running; only then is it repeated.
  while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (ended != pid) {
    ADD_FAILURE() << program << " could not be waited for: " << std::strerror(errno);
    return run;
  }
  // A child killed by a signal has no exit code and gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadTextFile(outFile);
  run.errors = ReadTextFile(errFile);
  return run;
}

// The folder serves twice: as the program's second argument, and as the place for out.txt and
// err.txt.
ReplayRun RunReplayOn(const std::string& scriptPath, const std::filesystem::path& folder,
                      const std::string* input) {
  return RunReplayWith({scriptPath, folder.string()}, folder, input);
}

ReplayRun RunReplay(const std::filesystem::path& folder, const std::string& script) {
  // Needed before the script is written, as a file stream makes no folders. The temporary stream
  // closes at the end of its statement, so the script is complete when the child opens it.
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "script.txt") << script;
  return RunReplayOn((folder / "script.txt").string(), folder);
}

// Check for -1 before using the result with kill, where -1 addresses every process the caller may
// signal.
pid_t StartReplayWith(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string program = REPLAY_EXECUTABLE;
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}
