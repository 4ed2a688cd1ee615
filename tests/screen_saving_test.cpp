// F12's files, written on the replay's pages without a window.
#include "platform/window/screen_saving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/png_image.h"
#include "png_reading.h"
#include "screen_script.h"
#include "test_support.h"

// F12's files: the page as the replay's PNG and the CSV beside it, a second save under a name
// of its own, and a folder that cannot be written said in the note, with nothing left behind.
TEST(SavedScreens, AreWrittenWholeUnderNamesOfTheirOwnAndSayWhatWasWritten) {
  StartReplayToolkit();
  SetColor(14);
  Line(0, 0, 639, 349);
  const IndexedImage page = VisualPageImage();
  const std::filesystem::path dir = FreshTestOutputDir();
  auto files = [&](const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  const std::string first = SaveScreenFiles(dir.string(), page, "time (s),x\n0,1\n");
  EXPECT_EQ(first.substr(0, 40), "Screen and graph data saved as talvorin-") << first;
  // The folder by its whole name, or from "~" when it lies in the home folder.
  const std::string folderTail = "/" + dir.filename().string();
  EXPECT_NE(first.find(".png and .csv in "), std::string::npos) << first;
  EXPECT_EQ(first.substr(first.size() - folderTail.size()), folderTail) << first;
  ASSERT_EQ(files(".png").size(), 1u);
  ASSERT_EQ(files(".csv").size(), 1u);
  IndexedImage read;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng((dir / files(".png")[0]).string(), read, error)) << error;
  EXPECT_EQ(read.pixels, page.pixels);
  // Shown at 4:3, a pixel of the 640 x 350 screen is 35/48 as wide as tall.
  EXPECT_EQ(read.pixelsPerUnitX, 48u);
  EXPECT_EQ(read.pixelsPerUnitY, 35u);
  EXPECT_EQ(ReadTextFile((dir / files(".csv")[0]).string()), "time (s),x\n0,1\n");

  const std::string second = SaveScreenFiles(dir.string(), page, "");
  EXPECT_EQ(second.substr(0, 25), "Screen saved as talvorin-") << second;
  EXPECT_EQ(files(".png").size(), 2u) << "the first picture is kept";
  EXPECT_EQ(files(".csv").size(), 1u);

  // A folder below a plain file cannot be made.
  std::ofstream(dir / "plain") << "x";
  const std::string refused = SaveScreenFiles((dir / "plain" / "sub").string(), page, "");
  EXPECT_EQ(refused.substr(0, 21), "Cannot save talvorin-") << refused;
  EXPECT_NE(refused.find(".png in "), std::string::npos) << refused;
  EXPECT_NE(refused.find(folderTail + "/plain/sub: "), std::string::npos) << refused;
  EXPECT_EQ(files(".part").size(), 0u);
}

// With no folder given: the XDG pictures folder when the user dirs name one that exists, else
// the home folder, never the current one; the note writes the home folder as "~".
TEST(SavedScreens, GoByDefaultToThePicturesFolderElseTheHomeFolder) {
  StartReplayToolkit();
  const IndexedImage page = VisualPageImage();
  const std::filesystem::path home = FreshTestOutputDir();
  const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string config = savedConfig != nullptr ? savedConfig : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::create_directories(home / ".config");
  auto pngsIn = [](const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      count += entry.path().extension() == ".png";
    return count;
  };
  const struct {
    const char* userDirs;  // nullptr: no user-dirs.dirs
    const char* folder;    // under the home folder, where the picture goes
  } cases[] = {
      {nullptr, ""},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
      // A pictures folder that does not exist is not made: the home folder takes the picture.
      {"XDG_PICTURES_DIR=\"$HOME/Gone\"\n", ""},
  };
  std::filesystem::create_directories(home / "Bilder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userDirs != nullptr ? c.userDirs : "no user dirs");
    std::filesystem::remove(home / ".config" / "user-dirs.dirs");
    if (c.userDirs != nullptr) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
    const std::filesystem::path folder = home / c.folder;
    const int before = pngsIn(folder);
    const std::string note = SaveScreenFiles("", page, "");
    EXPECT_EQ(pngsIn(folder), before + 1) << note;
    const std::string shown = *c.folder != '\0' ? std::string(" in ~/") + c.folder : " in ~";
    EXPECT_EQ(note.substr(note.size() - shown.size()), shown) << note;
  }
  EXPECT_FALSE(std::filesystem::exists(home / "Gone"));
  setenv("HOME", savedHome.c_str(), 1);
  if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}
