/*
 * Turns one screen into files on disk and a sentence telling the user how it went. Each save works
 * out its folder afresh from the argument and the environment, so no state is kept between calls.
 * A base name is then settled for both files, and the PNG goes first: the CSV is tried only once
 * the picture is written. Failures come back inside the returned sentence.
 */
#include "platform/window/screen_saving.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/file_output.h"

// The pictures folder of the XDG user dirs, when it names one that exists.
static std::string PicturesFolder() {
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset. With HOME missing too, there is no file to look in.
  std::string file = config != nullptr && *config != '\0' ? std::string(config)
                     : home != nullptr                    ? std::string(home) + "/.config"
                                                          : std::string();
  if (file.empty()) return "";
  std::ifstream in(file + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    // The prefix test comes first, so back() is not reached on an empty line.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    // XDG_PICTURES_DIR="$HOME/Pictures" is 33 characters with an 18-character key, which leaves
    // the 14 between the quotes.
    std::string dir = line.substr(key.size(), line.size() - key.size() - 1);
    if (dir.compare(0, 5, "$HOME") == 0) dir = std::string(home != nullptr ? home : "") + dir.substr(5);
    std::error_code ignored;
    if (!dir.empty() && std::filesystem::is_directory(dir, ignored)) return dir;
  }
  return "";
}

// Never the current folder by default: started from a menu, that is wherever the desktop was.
static std::string SaveFolder(const std::string& saveDirectory) {
  if (!saveDirectory.empty()) return saveDirectory;
  std::string pictures = PicturesFolder();
  if (!pictures.empty()) return pictures;
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : ".";
}

// The folder as the note names it: the home folder as "~", so that the name fits the line.
static std::string FolderForNote(const std::filesystem::path& folder) {
  std::error_code ec;
  std::string shown = std::filesystem::absolute(folder, ec).lexically_normal().string();
  if (ec) shown = folder.string();
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  const char* home = std::getenv("HOME");
  const std::string h = home != nullptr ? home : "";
  // The slash keeps /home/ab from matching a home of /home/a, and a home of "/" is never
  // shortened.
  if (h.size() > 1 && (shown == h || shown.rfind(h + "/", 0) == 0)) shown = "~" + shown.substr(h.size());
  return shown;
}

// The names carry the time, and no file already there is written over.
std::string SaveScreenFiles(const std::string& saveDirectory, const IndexedImage& image,
                            const std::string& csv) {
  const std::filesystem::path folder = SaveFolder(saveDirectory);
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "talvorin-%Y-%m-%d-%H%M%S", &local);
  std::string base = stamp;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Both names must be free, so that a pair shares one base: a second save within the same second
  // gets "-2", the next "-3". An error from exists() counts as free and ends the search.
  for (int n = 2; std::filesystem::exists(folder / (base + ".png"), ec) ||
                  std::filesystem::exists(folder / (base + ".csv"), ec);
       ++n)
    base = std::string(stamp) + "-" + std::to_string(n);
  const std::string where = " in " + FolderForNote(folder);
  std::string error;
  std::vector<uint8_t> png;
  if (!EncodeIndexedPng(image, png, error) ||
      !WriteFileWhole(folder.string(), base + ".png", png.data(), png.size(), error))
    return "Cannot save " + base + ".png" + where + ": " + error;
  if (csv.empty()) return "Screen saved as " + base + ".png" + where;
  if (WriteFileWhole(folder.string(), base + ".csv", csv.data(), csv.size(), error))
    return "Screen and graph data saved as " + base + ".png and .csv" + where;
  // The picture stays although its CSV failed, so the note tells both.
  return "Screen saved as " + base + ".png" + where + "; cannot save .csv: " + error;
}

