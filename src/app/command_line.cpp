/*
 * Checks command-line text and words the refusals. OutputPathProblem returns its reason directly,
 * while ReadSetArgument returns false and leaves the reason in error, passing refused text through
 * QuotedArgument first. No state is kept between calls.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/settings_by_name.h"

std::string QuotedArgument(const std::string& text) {
  constexpr size_t longest = 60;
  std::string shown;
  // Unsigned, so bytes from 128 up pass through instead of comparing as negative and turning into
  // '?'.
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
  // With an error code the queries below return false on failure instead of throwing.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "it is a folder";
  // The file is written beside its name and renamed over it: only the folder must take it.
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as "run.txt" has an empty parent, which stands for the current folder.
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  if (!fs::exists(folder, ec)) return "no folder " + folder.string();
  if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
  // Adding an entry to a folder needs search permission as well as write permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + folder.string() + " takes no new file (" + std::strerror(errno) + ")";
  return "";
}

bool ReadSetArgument(const std::string& argument, std::string& name, std::string& value,
                     std::string& error) {
  // The first '=' divides the argument, so "a=b=c" would give the name "a" and the value "b=c".
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) {
    error = "--set takes NAME=VALUE, not " + QuotedArgument(argument);
    return false;
  }
  name = argument.substr(0, equals);
  if (!IsSettingName(name)) {
    error = "--set: no setting is named " + QuotedArgument(name);
    return false;
  }
  // The name is known to be a setting's by now, so the message can show it unquoted.
  if (std::any_of(argument.begin(), argument.end(), [](char c) { return c < 32 || c == 127; })) {
    error = "--set " + name + ": a character that is not printable";
    return false;
  }
  value = argument.substr(equals + 1);
  return true;
}
