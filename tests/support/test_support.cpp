/*
 * Brings the replay platform and toolkit to a known state for each test and compares what is on
 * screen. StartReplayToolkit builds on StartReplayGraphics, which also installs the guard against
 * a script that ends the process early. Screens are compared as text, through PixelRows and
 * SameScreen, or as an image against a stored PNG; both read the visual page, so drawing on a
 * hidden page goes unnoticed until it is shown.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fresh_start.h"
#include "app/state_dump.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "platform/replay/replay.h"
#include "png_reading.h"
#include "toolkit/message_line.h"

// A replay script that runs out ends the process with exit code 0, which would pass a test
// that never got its answer. Only death tests may end the process.
static void FailOnUnexpectedEnd() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // No current test means the test program is ending normally; death tests end their process on
  // purpose.
  if (test == nullptr || std::string(test->test_suite_name()).ends_with("DeathTest")) return;
  std::fprintf(stderr, "the program ended inside %s.%s\n", test->test_suite_name(), test->name());
  // Ends at once with a failing code; calling exit again from within an exit handler is undefined.
  std::_Exit(1);
}

void StartReplayGraphics() {
  // A static is initialised once, so the handler is registered a single time however many tests
  // start graphics.
  static const bool guarded = std::atexit(FailOnUnexpectedEnd) == 0;
  ASSERT_TRUE(guarded);
  UnloadReplayScript();
  SetReplayStateSource(StateDumpJson);
  // Supplies the initial mouse state and memory limit, so that a test which changed them does not
  // affect the next.
  PlatformCore fresh;
  platform.keys.clear();
  platform.mouse = fresh.mouse;
  platform.memoryLimit = fresh.memoryLimit;
  int16_t driver = vgaDriver, mode = vgaMedMode;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}

// Both corners are included, and a line break stands between rows but not after the last: 3 by 2
// pixels give 7 characters. The mask keeps the index within the 16 digits.
std::string PixelRows(int x1, int y1, int x2, int y2) {
  static const char digits[] = "0123456789abcdef";
  std::string rows;
  for (int y = y1; y <= y2; ++y) {
    if (y != y1) rows += '\n';
    for (int x = x1; x <= x2; ++x) rows += digits[PagePixel(VisualPage(), x, y) & 15];
  }
  return rows;
}

static bool Approving() {
  const char* value = std::getenv("TALVORIN_APPROVE");
  return value && std::string(value) == "1";
}

void ExpectScreenMatchesReference(const std::string& name) {
  std::filesystem::path reference = std::filesystem::path(TEST_DATA_DIR) / (name + ".png");
  std::filesystem::path output = TEST_OUTPUT_DIR;
  IndexedImage actual = VisualPageImage();
  std::string error;
  std::string howToApprove = "after checking " + (output / (name + ".actual.png")).string() +
                             " by eye, run this test with TALVORIN_APPROVE=1 to make it the "
                             "reference";
  if (Approving()) {
    ASSERT_TRUE(WriteIndexedPng(reference.string(), actual, error)) << error;
    // Fails even though the write succeeded, so a run with the variable left set cannot pass for a
    // real comparison.
    ADD_FAILURE() << "wrote the reference " << reference.string()
                  << "; look at it, then run again without TALVORIN_APPROVE";
    return;
  }
  std::filesystem::create_directories(output);
  IndexedImage expected;
  bool haveReference = ReadIndexedPng(reference.string(), expected, error);
  long differing = 0;
  IndexedImage diff{actual.width, actual.height,
                    std::vector<uint8_t>(actual.pixels.size(), 0)};
  // Pixels are compared only between images of one size, since the index means the same place in
  // both only then.
  if (haveReference && expected.width == actual.width && expected.height == actual.height) {
    for (size_t i = 0; i < actual.pixels.size(); ++i)
      if (actual.pixels[i] != expected.pixels[i]) {
        ++differing;
        diff.pixels[i] = 12;
      }
    if (differing == 0) return;
  }
  std::string writeError;
  // Written before the cause is sorted out, because every message below sends the reader to this
  // file.
  EXPECT_TRUE(WriteIndexedPng((output / (name + ".actual.png")).string(), actual, writeError))
      << writeError;
  if (!haveReference) {
    ADD_FAILURE() << "no reference image: " << error << "; " << howToApprove;
    return;
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    ADD_FAILURE() << reference.string() << " is " << expected.width << " x "
                  << expected.height << ", the screen " << actual.width << " x "
                  << actual.height << "; " << howToApprove;
    return;
  }
  EXPECT_TRUE(WriteIndexedPng((output / (name + ".diff.png")).string(), diff, writeError))
      << writeError;
  ADD_FAILURE() << differing << " pixels differ from " << reference.string() << " (see "
                << (output / (name + ".diff.png")).string() << "); if the change is meant, "
                << howToApprove;
}

// Graphics must come first, as OpenToolkitAfresh expects a screen already started.
void StartReplayToolkit() {
  StartReplayGraphics();
  OpenToolkitAfresh();
  messageLine.text.clear();
}

std::string WholeScreen() { return PixelRows(0, 0, screenWidth - 1, screenHeight - 1); }

testing::AssertionResult SameScreen(const std::string& actual, const std::string& expected) {
  if (actual.size() != expected.size()) return testing::AssertionFailure() << "sizes differ";
  long differing = 0;
  size_t first = 0;
  // The count goes up only at a differing character, and first is set only while it is still 0.
  for (size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i] && differing++ == 0) first = i;
  if (differing == 0) return testing::AssertionSuccess();
  // Each row takes one character more than its pixels, for the line break: with a width of 640,
  // index 1285 is 2 * 641 + 3, the pixel (3, 2). The places are right only for strings as wide as
  // WholeScreen gives.
  return testing::AssertionFailure() << differing << " pixels differ, the first at ("
                                     << first % (screenWidth + 1) << ", "
                                     << first / (screenWidth + 1) << "): " << actual[first]
                                     << " instead of " << expected[first];
}

// A file that cannot be opened gives an empty text and no error, the same as an empty file.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
