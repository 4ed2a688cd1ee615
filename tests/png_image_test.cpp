// Screen images as indexed PNG files, written and read back with their colour numbers.
#include "platform/png_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "png_reading.h"
#include "test_support.h"

namespace {

class PngImage : public ::testing::Test {
 protected:
  void SetUp() override { StartReplayGraphics(); }
};

}  // namespace

// Sixteen bars of 40 columns fill the 640 columns, one for each colour number. Comparing numbers
// rather than visible colours also catches a file that keeps the look but renumbers the palette.
TEST_F(PngImage, PngFilesKeepColourNumbers) {
  for (int c = 0; c < 16; ++c) {
    SetFillStyle(solidFill, c);
    Bar(c * 40, 0, c * 40 + 39, 349);
  }
  SetColor(15);
  OutTextXY(5, 5, "Round trip");
  std::filesystem::create_directories(TEST_OUTPUT_DIR);
  std::string path = std::string(TEST_OUTPUT_DIR) + "/round_trip.png";
  IndexedImage written = VisualPageImage();
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(path, written, error)) << error;
  IndexedImage read = {0, 0, {}};
  ASSERT_TRUE(ReadIndexedPng(path, read, error)) << error;
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 350);
  EXPECT_EQ(read.pixels, written.pixels);
  // Column 280 is the first of bar 7, which ties the layout to rows of 640 pixels.
  EXPECT_EQ(read.pixels[200 * 640 + 7 * 40], 7);
}

// Three faults: a missing file, a file that is not PNG, and an image whose pixel count does not
// match its size.
TEST_F(PngImage, PngFaultsAreReported) {
  std::string error;
  IndexedImage image = {0, 0, {}};
  EXPECT_FALSE(ReadIndexedPng(std::string(TEST_OUTPUT_DIR) + "/no such file.png", image, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  std::filesystem::create_directories(TEST_OUTPUT_DIR);
  std::string notPng = std::string(TEST_OUTPUT_DIR) + "/not_a_png.png";
  FILE* file = std::fopen(notPng.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("this is text\n", file);
  std::fclose(file);
  // Without this the message of the missing file would satisfy the check below.
  error.clear();
  EXPECT_FALSE(ReadIndexedPng(notPng, image, error));
  EXPECT_FALSE(error.empty());
  // Four by four needs 16 pixels; 15 are given.
  IndexedImage wrongSize = {4, 4, std::vector<uint8_t>(15, 0)};
  EXPECT_FALSE(WriteIndexedPng(std::string(TEST_OUTPUT_DIR) + "/wrong.png", wrongSize, error));
}
