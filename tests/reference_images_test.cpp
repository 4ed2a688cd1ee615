// The tests' comparison of the screen with approved reference images.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/png_image.h"
#include "png_reading.h"
#include "test_support.h"

namespace {

class ReferenceImages : public ::testing::Test {
 protected:
  void SetUp() override { StartReplayGraphics(); }
};

}  // namespace

// The comparison itself must fail when the screen differs and when there is no reference.
TEST_F(ReferenceImages, ReferenceComparisonFailsLoudly) {
  SetColor(12);
  Line(320, 175, 320, 175);
  const char* approve = std::getenv("TALVORIN_APPROVE");
  if (approve && std::string(approve) == "1") {
    ExpectScreenMatchesReference("pages_one_pixel");
    return;
  }
  // The reference of this test is the screen with that one pixel; check it is still so.
  std::string error;
  IndexedImage stored = {0, 0, {}};
  ASSERT_TRUE(ReadIndexedPng(std::string(TEST_DATA_DIR) + "/pages_one_pixel.png", stored, error))
      << error;
  ASSERT_EQ(stored.pixels, VisualPageImage().pixels);
  ExpectScreenMatchesReference("pages_one_pixel");
  Line(0, 0, 2, 0);
  EXPECT_NONFATAL_FAILURE(ExpectScreenMatchesReference("pages_one_pixel"), "3 pixels differ");
  EXPECT_TRUE(std::filesystem::exists(std::string(TEST_OUTPUT_DIR) + "/pages_one_pixel.diff.png"));
  EXPECT_NONFATAL_FAILURE(ExpectScreenMatchesReference("pages_no_such_reference"),
                          "TALVORIN_APPROVE=1");
}
