// Files written whole, into a folder opened once. A file is made unnamed (or, where the file
// system cannot, under a temporary name of its own), written, synced and only then put in
// place under its name: a write that fails, or a program that is stopped, leaves the old file
// as it was and nothing half-written behind. A link, a folder, a device or a read-only file
// standing under the name is never replaced or written through.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// A folder that outputs go to, opened once: every file is then made relative to it, so that
// what later happens to its path (a link swapped in) redirects nothing.
struct OutputFolder {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  long longestName = 255;     // NAME_MAX of its file system
  bool unnamedFiles = true;   // its file system makes files without a name (O_TMPFILE)
};

// Opens the folder at path, made first (with the folders above it) when create is set. It
// must be writable, and a symbolic link only where followLink allows. Temporary files that an
// earlier run left there when it was killed are removed. False with the reason otherwise.
bool OpenOutputFolder(const std::string& path, bool create, bool followLink,
                      OutputFolder& folder, std::string& why);
void CloseOutputFolder(OutputFolder& folder);

// Why name must not be written in the folder, or "": a name longer than the file system
// takes, or an existing file that is a link, a folder, not a regular file or read-only.
std::string OutputNameObstacle(const OutputFolder& folder, const std::string& name);

// Whether two names in two folders are one file: the same folder and name, or one file
// already there under both.
bool SameOutputFile(const OutputFolder& a, const std::string& nameA, const OutputFolder& b,
                    const std::string& nameB);

// A file being written; nobody sees it under its name before it is committed.
struct OutputFile {
  int fd = -1;
  int folder = -1;
  std::string name;
  std::string temporary;  // its name until committed, "" while it is unnamed
};

// A file written over a long time that others may follow as it grows (a recording) is made
// visible: under its temporary name, which the next run in the folder removes if the program
// is killed meanwhile.
bool CreateOutputFile(const OutputFolder& folder, const std::string& name, bool visible,
                      OutputFile& file, std::string& why);
bool WriteOutputFile(OutputFile& file, const void* bytes, size_t size, std::string& why);
// Synced, then put in place under its name, replacing the file there; closed either way.
bool CommitOutputFile(OutputFile& file, std::string& why);
void DiscardOutputFile(OutputFile& file);

// The three steps at once. False with the reason (errno's text, or the obstacle).
bool WriteFileWhole(const OutputFolder& folder, const std::string& name, const void* bytes,
                    size_t size, std::string& why);
// The same in the folder at directory ("" for the current one), opened for this file only.
bool WriteFileWhole(const std::string& directory, const std::string& name, const void* bytes,
                    size_t size, std::string& why);
