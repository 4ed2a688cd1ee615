// Graphics tells of a misuse through the report that the toolkit installs, and without one on
// the text screen.
#include "graphics/graphics_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/viewports.h"
#include "screen_script.h"
#include "test_support.h"

namespace {

std::vector<std::string> told;
void Record(const std::string& text) { told.push_back(text); }

}  // namespace

TEST(GraphicsReports, GoThroughTheInstalledReport) {
  StartReplayToolkit();
  const GraphicsReports toolkits = graphicsReports;
  EXPECT_NE(toolkits.tell, nullptr) << "the toolkit installs its report when it opens";
  told.clear();
  graphicsReports.tell = Record;
  TellAndWait("Error in ticSize or Scale Selection");
  graphicsReports = toolkits;
  EXPECT_EQ(told, std::vector<std::string>{"Error in ticSize or Scale Selection"});
}

// The text screen is standard output; the child sends it to a file. Nothing waits for a key:
// the child has no script to give one.
TEST(GraphicsReportsDeathTest, WithoutAReportAMisuseIsToldOnTheTextScreenAndEndsTheProgram) {
  const std::filesystem::path text = FreshTestOutputDir() / "text_screen.txt";
  EXPECT_EXIT(
      {
        StartReplayGraphics();
        graphicsReports = GraphicsReports{};
        if (std::freopen(text.c_str(), "w", stdout) == nullptr) std::exit(2);
        SelectViewport(20);
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadTextFile(text.string()),
            "Error in viewport number 20.  vNum must be less than 20.\n");
}
