// F12's files, written on the replay's pages without a window.
#include "platform/window/screen_saving.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  ASSERT_EQ(files(".png").size(), 1u);
  ASSERT_EQ(files(".csv").size(), 1u);
  IndexedImage read;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng((dir / files(".png")[0]).string(), read, error)) << error;
  EXPECT_EQ(read.pixels, page.pixels);
  EXPECT_EQ(ReadTextFile((dir / files(".csv")[0]).string()), "time (s),x\n0,1\n");

  const std::string second = SaveScreenFiles(dir.string(), page, "");
  EXPECT_EQ(second.substr(0, 25), "Screen saved as talvorin-") << second;
  EXPECT_EQ(files(".png").size(), 2u) << "the first picture is kept";
  EXPECT_EQ(files(".csv").size(), 1u);

  // A folder below a plain file cannot be made.
  std::ofstream(dir / "plain") << "x";
  const std::string refused = SaveScreenFiles((dir / "plain" / "sub").string(), page, "");
  EXPECT_EQ(refused.substr(0, 21), "Cannot save talvorin-") << refused;
  EXPECT_EQ(files(".part").size(), 0u);
}
