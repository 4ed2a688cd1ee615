#include "platform/file_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* temporaryPrefix = ".talvorin-";
constexpr const char* temporarySuffix = ".part";

int temporariesMade = 0;  // numbers this process's temporary names

std::string Reason(int error) { return std::strerror(error); }

// ".talvorin-PID-N.part": never derived from the file's own name, so that any name the
// folder takes leaves room for it.
std::string TemporaryName() {
  return std::string(temporaryPrefix) + std::to_string(getpid()) + "-" +
         std::to_string(++temporariesMade) + temporarySuffix;
}

// The process that made a temporary name, or 0 for a name that is not one.
pid_t TemporaryOwner(const char* name) {
  const size_t prefix = std::strlen(temporaryPrefix);
  const size_t suffix = std::strlen(temporarySuffix);
  const size_t length = std::strlen(name);
  if (length <= prefix + suffix || std::strncmp(name, temporaryPrefix, prefix) != 0 ||
      std::strcmp(name + length - suffix, temporarySuffix) != 0)
    return 0;
  const char* end = name + length - suffix;
  long pid = 0;
  long n = 0;
  auto [dash, ec] = std::from_chars(name + prefix, end, pid);
  if (ec != std::errc() || dash == end || *dash != '-' || pid <= 0) return 0;
  auto [last, ec2] = std::from_chars(dash + 1, end, n);
  if (ec2 != std::errc() || last != end) return 0;
  return static_cast<pid_t>(pid);
}

// A killed run (SIGKILL, a power cut) may have left a temporary file under its name; the
// next run in the folder removes those whose process is gone.
void RemoveStaleTemporaries(int folder) {
  int listing = dup(folder);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  rewinddir(dir);
  while (dirent* entry = readdir(dir)) {
    pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno == EPERM) continue;  // still running
    struct stat status;
    if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == geteuid())
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(dir);
}

// While a file stands under a temporary name, the signals that end a program by default wait,
// so that none ends it before the name is gone again.
sigset_t HoldStopSignals() {
  sigset_t stops;
  sigset_t before;
  sigemptyset(&stops);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, s);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  return before;
}

void ReleaseStopSignals(const sigset_t& before) { pthread_sigmask(SIG_SETMASK, &before, nullptr); }

bool WriteAll(int fd, const void* bytes, size_t size, std::string& why) {
  const char* data = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      why = Reason(errno);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// An unnamed file gets a temporary name to be renamed from: a link cannot replace a file.
bool LinkUnder(OutputFile& file, std::string& why) {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(file.fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = TemporaryName();
    int linked = linkat(AT_FDCWD, descriptor.c_str(), file.folder, temporary.c_str(),
                        AT_SYMLINK_FOLLOW);
    // Without /proc, the descriptor itself, which needs the privilege to do so.
    if (linked != 0 && errno == ENOENT)
      linked = linkat(file.fd, "", file.folder, temporary.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      file.temporary = temporary;
      return true;
    }
    if (errno != EEXIST) break;
  }
  why = Reason(errno);
  return false;
}

}  // namespace

bool OpenOutputFolder(const std::string& path, bool create, bool followLink,
                      OutputFolder& folder, std::string& why) {
  const std::string where = path.empty() ? "." : path;
  if (create) {
    std::error_code ignored;  // what cannot be made shows when it is opened
    std::filesystem::create_directories(where, ignored);
  }
  int fd = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    int error = errno;
    struct stat status;
    why = !followLink && lstat(where.c_str(), &status) == 0 && S_ISLNK(status.st_mode)
              ? "it is a symbolic link, which is not followed"
              : Reason(error);
    return false;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    why = Reason(errno);
    close(fd);
    return false;
  }
  OutputFolder opened;
  opened.fd = fd;
  opened.device = status.st_dev;
  opened.inode = status.st_ino;
  long longest = fpathconf(fd, _PC_NAME_MAX);
  if (longest > 0) opened.longestName = longest;
  int probe = openat(fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  opened.unnamedFiles = probe >= 0;
  if (probe >= 0) close(probe);
  RemoveStaleTemporaries(fd);
  // A file beyond the size limit is then a write that fails and is said, not a crash.
  signal(SIGXFSZ, SIG_IGN);
  CloseOutputFolder(folder);
  folder = opened;
  return true;
}

void CloseOutputFolder(OutputFolder& folder) {
  if (folder.fd >= 0) close(folder.fd);
  folder = OutputFolder{};
}

// Why what stands under the name in the folder must not be replaced, or "" when nothing does.
static std::string StandingObstacle(int folder, const std::string& name) {
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? "" : Reason(errno);
  if (S_ISLNK(status.st_mode)) return "it is a symbolic link, which is not followed";
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  // A mode without write permission makes it read-only, even to a user who may override that.
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
    return "it is read-only";
  return "";
}

std::string OutputNameObstacle(const OutputFolder& folder, const std::string& name) {
  if (static_cast<long>(name.size()) > folder.longestName)
    return "it is longer than the " + std::to_string(folder.longestName) +
           " bytes that the folder's file system takes";
  return StandingObstacle(folder.fd, name);
}

bool SameOutputFile(const OutputFolder& a, const std::string& nameA, const OutputFolder& b,
                    const std::string& nameB) {
  if (a.device == b.device && a.inode == b.inode && nameA == nameB) return true;
  struct stat first;
  struct stat second;
  return fstatat(a.fd, nameA.c_str(), &first, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstatat(b.fd, nameB.c_str(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool CreateOutputFile(const OutputFolder& folder, const std::string& name, bool visible,
                      OutputFile& file, std::string& why) {
  OutputFile made;
  made.folder = folder.fd;
  made.name = name;
  if (folder.unnamedFiles && !visible) {
    made.fd = openat(folder.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (made.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR) {
      why = Reason(errno);
      return false;
    }
  }
  for (int attempt = 0; made.fd < 0 && attempt < 100; ++attempt) {
    made.temporary = TemporaryName();
    made.fd = openat(folder.fd, made.temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (made.fd < 0 && errno != EEXIST) {
      why = Reason(errno);
      return false;
    }
  }
  if (made.fd < 0) {
    why = Reason(EEXIST);
    return false;
  }
  file = made;
  return true;
}

bool WriteOutputFile(OutputFile& file, const void* bytes, size_t size, std::string& why) {
  return WriteAll(file.fd, bytes, size, why);
}

bool CommitOutputFile(OutputFile& file, std::string& why) {
  if (fsync(file.fd) != 0) {
    why = Reason(errno);
    DiscardOutputFile(file);
    return false;
  }
  // What stands under the name now, at the last moment: a link put there meanwhile is not
  // replaced.
  const int folder = file.folder;
  why = StandingObstacle(folder, file.name);
  if (!why.empty()) {
    DiscardOutputFile(file);
    return false;
  }
  sigset_t held = HoldStopSignals();
  bool placed = (!file.temporary.empty() || LinkUnder(file, why)) &&
                renameat(file.folder, file.temporary.c_str(), file.folder, file.name.c_str()) == 0;
  if (placed) {
    file.temporary.clear();
  } else if (why.empty()) {
    why = Reason(errno);
  }
  DiscardOutputFile(file);
  ReleaseStopSignals(held);
  if (placed) fsync(folder);  // the new name itself survives a power cut
  return placed;
}

void DiscardOutputFile(OutputFile& file) {
  if (file.fd >= 0) close(file.fd);
  if (!file.temporary.empty()) unlinkat(file.folder, file.temporary.c_str(), 0);
  file = OutputFile{};
}

bool WriteFileWhole(const OutputFolder& folder, const std::string& name, const void* bytes,
                    size_t size, std::string& why) {
  why = OutputNameObstacle(folder, name);
  if (!why.empty()) return false;
  // A file made under a temporary name has it from the start: no signal may end the program
  // before it is renamed or removed.
  sigset_t held;
  const bool named = !folder.unnamedFiles;
  if (named) held = HoldStopSignals();
  OutputFile file;
  bool written = CreateOutputFile(folder, name, false, file, why);
  if (written && !WriteOutputFile(file, bytes, size, why)) {
    DiscardOutputFile(file);
    written = false;
  }
  written = written && CommitOutputFile(file, why);
  if (named) ReleaseStopSignals(held);
  return written;
}

bool WriteFileWhole(const std::string& directory, const std::string& name, const void* bytes,
                    size_t size, std::string& why) {
  OutputFolder folder;
  if (!OpenOutputFolder(directory, false, true, folder, why)) return false;
  bool written = WriteFileWhole(folder, name, bytes, size, why);
  CloseOutputFolder(folder);
  return written;
}
