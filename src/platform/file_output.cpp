#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool WriteFileWhole(const std::string& directory, const std::string& name, const void* bytes,
                    size_t size, std::string& why) {
  static int written = 0;  // numbers the files written through, within this process
  const std::string folderName = directory.empty() ? "." : directory;
  int folder = open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    why = std::strerror(errno);
    return false;
  }
  auto fail = [&why, folder](int reason) {
    why = std::strerror(reason);
    close(folder);
    return false;
  };
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = "." + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++written) +
                ".part";
    fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0644);
    if (fd < 0 && errno != EEXIST) return fail(errno);
  }
  if (fd < 0) return fail(EEXIST);
  const char* data = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      int reason = errno;
      close(fd);
      unlinkat(folder, temporary.c_str(), 0);
      return fail(reason);
    }
    done += static_cast<size_t>(put);
  }
  if (close(fd) != 0 || renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    int reason = errno;
    unlinkat(folder, temporary.c_str(), 0);
    return fail(reason);
  }
  close(folder);
  return true;
}
