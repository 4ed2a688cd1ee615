// Whole files into a folder opened once: put in place only when whole, never through or over
// what is not a writable regular file, nothing left behind, and a folder that a link swapped
// in cannot redirect.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_output.h"
#include "screen_script.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

testing::AssertionResult Opened(const fs::path& path, OutputFolder& folder, bool followLink = false) {
  std::string why;
  if (OpenOutputFolder(path.string(), false, followLink, folder, why))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << why;
}

bool Write(const OutputFolder& folder, const std::string& name, const std::string& text,
           std::string& why) {
  return WriteFileWhole(folder, name, text.data(), text.size(), why);
}

// A process that has ended: its id names no process now.
pid_t EndedProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The file system calls that make a file lasting, in the order made while `syncs` records:
// "data" and "folder" for fsync of a regular file and of a folder, "link" and "rename" for a
// name given.
struct SyncLog {
  bool on = false;
  std::vector<std::string> calls;
};
SyncLog syncs;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// This test program's own fsync, renameat and linkat come before the C library's: they note
// the call, then make it.
extern "C" int fsync(int fd) {
  if (syncs.on) {
    struct stat status;
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    syncs.calls.push_back(folder ? "folder" : "data");
  }
  return Next<int (*)(int)>("fsync")(fd);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (syncs.on) syncs.calls.push_back("rename");
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  if (syncs.on) syncs.calls.push_back("link");
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder,
                                                                         to, flags);
}

// The data reaches the disk before the file gets its name, and the name after it: a power cut
// leaves the old file or the whole new one.
TEST(FileOutput, SyncsTheDataBeforeTheNameAndTheFolderAfter) {
  const fs::path dir = FreshTestOutputDir();
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    OutputFolder folder;
    ASSERT_TRUE(Opened(dir, folder));
    folder.unnamedFiles = unnamed;
    std::string why;
    syncs = SyncLog{true, {}};
    const bool written = Write(folder, "lasting.txt", "kept", why);
    syncs.on = false;
    ASSERT_TRUE(written) << why;
    const std::vector<std::string> expected =
        unnamed ? std::vector<std::string>{"data", "link", "rename", "folder"}
                : std::vector<std::string>{"data", "rename", "folder"};
    EXPECT_EQ(syncs.calls, expected);
    EXPECT_EQ(ReadTextFile((dir / "lasting.txt").string()), "kept");
    CloseOutputFolder(folder);
  }
}

// Both ways of making the file: unnamed where the file system can, else under a temporary
// name; either way the old file stays whole until the new one replaces it, and nothing else
// is left.
TEST(FileOutput, PutsAFileInPlaceWholeAndLeavesNothingElse) {
  const fs::path dir = FreshTestOutputDir();
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "out.txt") << std::string(50000, 'o');
    OutputFolder folder;
    ASSERT_TRUE(Opened(dir, folder));
    EXPECT_TRUE(folder.unnamedFiles) << "the test folder's file system makes unnamed files";
    folder.unnamedFiles = unnamed;

    OutputFile file;
    std::string why;
    ASSERT_TRUE(CreateOutputFile(folder, "out.txt", false, file, why)) << why;
    ASSERT_TRUE(WriteOutputFile(file, "new", 3, why)) << why;
    EXPECT_EQ(ReadTextFile((dir / "out.txt").string()), std::string(50000, 'o'));
    EXPECT_EQ(Names(dir).size(), unnamed ? 1u : 2u) << "only a named file shows before it is whole";
    ASSERT_TRUE(CommitOutputFile(file, why)) << why;
    EXPECT_EQ(ReadTextFile((dir / "out.txt").string()), "new");

    ASSERT_TRUE(Write(folder, "second.txt", "2", why)) << why;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.txt", "second.txt"}));
    struct stat status;
    ASSERT_EQ(stat((dir / "second.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_NE(status.st_mode & S_IRUSR, 0u);

    // One given up leaves the old file, and nothing beside it.
    ASSERT_TRUE(CreateOutputFile(folder, "out.txt", false, file, why)) << why;
    ASSERT_TRUE(WriteOutputFile(file, "lost", 4, why)) << why;
    DiscardOutputFile(file);
    EXPECT_EQ(ReadTextFile((dir / "out.txt").string()), "new");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.txt", "second.txt"}));
    CloseOutputFolder(folder);
  }
}

// A file that others follow as it grows is visible under its temporary name, then renamed.
TEST(FileOutput, AVisibleFileGrowsUnderItsTemporaryName) {
  const fs::path dir = FreshTestOutputDir();
  OutputFolder folder;
  ASSERT_TRUE(Opened(dir, folder));
  OutputFile file;
  std::string why;
  ASSERT_TRUE(CreateOutputFile(folder, "session.txt", true, file, why)) << why;
  ASSERT_TRUE(WriteOutputFile(file, "key a\n", 6, why)) << why;
  std::vector<std::string> names = Names(dir);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind(".talvorin-" + std::to_string(getpid()) + "-", 0), 0u) << names[0];
  EXPECT_EQ(ReadTextFile((dir / names[0]).string()), "key a\n");
  ASSERT_TRUE(CommitOutputFile(file, why)) << why;
  EXPECT_EQ(Names(dir), std::vector<std::string>{"session.txt"});
  CloseOutputFolder(folder);
}

// What stands under the name is looked at when the file is made and again when it is put in
// place: a link, a folder, a pipe or a read-only file is neither replaced nor written through,
// and a pipe is not waited on.
TEST(FileOutput, NeverReplacesOrWritesThroughWhatIsNotAWritableRegularFile) {
  const fs::path dir = FreshTestOutputDir();
  const fs::path outside = dir / "outside";
  fs::create_directories(dir / "out");
  fs::create_directories(outside);
  std::ofstream(outside / "precious.txt") << "precious";
  fs::create_symlink(outside / "precious.txt", dir / "out" / "link.txt");
  fs::create_symlink(outside / "missing.txt", dir / "out" / "dangling.txt");
  fs::create_directories(dir / "out" / "folder.txt");
  ASSERT_EQ(mkfifo((dir / "out" / "fifo.txt").c_str(), 0600), 0);
  std::ofstream(dir / "out" / "readonly.txt") << "kept";
  fs::permissions(dir / "out" / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
  OutputFolder folder;
  ASSERT_TRUE(Opened(dir / "out", folder));
  struct {
    std::string name;
    std::string why;
  } cases[] = {
      {"link.txt", "it is a symbolic link, which is not followed"},
      {"dangling.txt", "it is a symbolic link, which is not followed"},
      {"folder.txt", "it is a folder"},
      {"fifo.txt", "it is not a regular file"},
      {"readonly.txt", "it is read-only"},
      {std::string(256, 'n'), "it is longer than the 255 bytes that the folder's file system takes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputNameObstacle(folder, c.name), c.why) << c.name;
    std::string why;
    EXPECT_FALSE(Write(folder, c.name, "written", why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
  EXPECT_EQ(OutputNameObstacle(folder, std::string(255, 'n')), "");
  EXPECT_EQ(ReadTextFile((outside / "precious.txt").string()), "precious");
  EXPECT_FALSE(fs::exists(outside / "missing.txt"));
  EXPECT_EQ(ReadTextFile((dir / "out" / "readonly.txt").string()), "kept");
  EXPECT_TRUE(fs::is_symlink(dir / "out" / "link.txt"));
  EXPECT_TRUE(fs::is_fifo(dir / "out" / "fifo.txt"));

  // A link put under the name while the file was written is not replaced either.
  OutputFile file;
  std::string why;
  ASSERT_TRUE(CreateOutputFile(folder, "late.txt", false, file, why)) << why;
  ASSERT_TRUE(WriteOutputFile(file, "late", 4, why));
  fs::create_symlink(outside / "precious.txt", dir / "out" / "late.txt");
  EXPECT_FALSE(CommitOutputFile(file, why));
  EXPECT_EQ(why, "it is a symbolic link, which is not followed");
  EXPECT_EQ(ReadTextFile((outside / "precious.txt").string()), "precious");
  CloseOutputFolder(folder);
}

TEST(FileOutput, RefusesAFolderThatIsNotAWritableFolder) {
  const fs::path dir = FreshTestOutputDir();
  fs::create_directories(dir / "real");
  std::ofstream(dir / "plain") << "x";
  fs::create_symlink(dir / "real", dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  struct {
    std::string path;
    bool create;
    bool followLink;
    std::string why;  // "" when it opens
  } cases[] = {
      {(dir / "real").string(), false, false, ""},
      {(dir / "plain").string(), true, false, "Not a directory"},
      {(dir / "plain" / "below").string(), true, false, "Not a directory"},
      {(dir / "link").string(), false, false, "it is a symbolic link, which is not followed"},
      {(dir / "link").string(), false, true, ""},
      {(dir / "dangling").string(), true, false, "it is a symbolic link, which is not followed"},
      {(dir / "dangling").string(), true, true, "No such file or directory"},
      {(dir / "missing").string(), false, false, "No such file or directory"},
      {(dir / "made" / "below").string(), true, false, ""},
  };
  for (const auto& c : cases) {
    OutputFolder folder;
    std::string why;
    EXPECT_EQ(OpenOutputFolder(c.path, c.create, c.followLink, folder, why), c.why.empty())
        << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_EQ(folder.fd >= 0, c.why.empty()) << c.path;
    CloseOutputFolder(folder);
  }
  EXPECT_TRUE(fs::is_directory(dir / "made" / "below"));
  EXPECT_FALSE(fs::exists(dir / "gone"));
  // Only a user the file system holds to its modes finds a folder without write permission
  // refused.
  if (geteuid() != 0) {
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    OutputFolder folder;
    std::string why;
    EXPECT_FALSE(OpenOutputFolder((dir / "locked").string(), false, false, folder, why));
    EXPECT_EQ(why, "Permission denied");
    fs::permissions(dir / "locked", fs::perms::owner_all);
  }
}

// Opened once, the folder keeps its files when its path is made a link to elsewhere.
TEST(FileOutput, AFolderOpenedOnceIsNotRedirectedByALinkSwappedIn) {
  const fs::path dir = FreshTestOutputDir();
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  OutputFolder folder;
  ASSERT_TRUE(Opened(dir / "out", folder));
  fs::rename(dir / "out", dir / "moved");
  fs::create_directory_symlink(dir / "elsewhere", dir / "out");
  std::string why;
  ASSERT_TRUE(Write(folder, "after.txt", "after", why)) << why;
  EXPECT_EQ(ReadTextFile((dir / "moved" / "after.txt").string()), "after");
  EXPECT_TRUE(Names(dir / "elsewhere").empty());
  CloseOutputFolder(folder);
}

// A run killed outright may leave a temporary file; the next run in the folder removes those
// of processes that are gone, and nothing else.
TEST(FileOutput, TheNextRunRemovesTemporaryFilesOfKilledRuns) {
  const fs::path dir = FreshTestOutputDir();
  const std::string stale = ".talvorin-" + std::to_string(EndedProcess()) + "-3.part";
  const std::string running = ".talvorin-" + std::to_string(getppid()) + "-1.part";
  const std::vector<std::string> kept = {running, ".talvorin-notes.part", "talvorin-1-1.part"};
  for (const std::string& name : kept) std::ofstream(dir / name) << "x";
  std::ofstream(dir / stale) << "x";
  OutputFolder folder;
  ASSERT_TRUE(Opened(dir, folder));
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir), expected);
  CloseOutputFolder(folder);
}

TEST(FileOutput, TwoNamesAreOneFileInOneFolderOrAsOneFileThere) {
  const fs::path dir = FreshTestOutputDir();
  fs::create_directories(dir / "a");
  std::ofstream(dir / "a" / "x.txt") << "x";
  fs::create_hard_link(dir / "a" / "x.txt", dir / "hard.txt");
  OutputFolder a;
  OutputFolder top;
  OutputFolder again;
  ASSERT_TRUE(Opened(dir / "a", a));
  ASSERT_TRUE(Opened(dir, top));
  ASSERT_TRUE(Opened(dir / "a", again));
  EXPECT_TRUE(SameOutputFile(a, "new.txt", again, "new.txt"));
  EXPECT_FALSE(SameOutputFile(a, "new.txt", again, "other.txt"));
  EXPECT_TRUE(SameOutputFile(a, "x.txt", top, "hard.txt"));
  EXPECT_FALSE(SameOutputFile(a, "new.txt", top, "new.txt"));
  for (OutputFolder* f : {&a, &top, &again}) CloseOutputFolder(*f);
}
