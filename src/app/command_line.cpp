#include "app/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

std::string QuotedArgument(const std::string& text) {
  constexpr size_t longest = 60;
  std::string shown;
  for (unsigned char c : text.substr(0, longest))
    shown.push_back(c < 32 || c == 127 ? '?' : static_cast<char>(c));
  return "'" + shown + (text.size() > longest ? "...'" : "'");
}

std::string VersionText(const std::string& program) {
  return program + " " + TALVORIN_VERSION +
         "\n"
         "Copyright 2026 TALVORIN developers.\n"
         "Licence GPL-2.0-or-later: the GNU General Public License, version 2 or (at your\n"
         "option) any later version <https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
         "Its 8 x 8 font is made from console-data's cp850-8x8, under the GPL version 2.\n"
         "This is free software: you may change and share it. There is NO WARRANTY, to the\n"
         "extent permitted by law.\n";
}

std::string OutputPathProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "it is a folder";
  // The file is written beside its name and renamed over it: only the folder must take it.
  const fs::path parent = fs::path(path).parent_path();
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  if (!fs::exists(folder, ec)) return "no folder " + folder.string();
  if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + folder.string() + " takes no new file (" + std::strerror(errno) + ")";
  return "";
}
