#include "toolkit/message_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "test_support.h"

namespace {

constexpr char fullBlock = '\xdb';  // a solid 8 x 8 cell in the PC's character set

class MessageLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayGraphics();
    settings = ToolkitSettings{};
    messageLine.text = "stale";
  }
  void TearDown() override { UnloadReplayScript(); }
};

std::string Repeat(char c, int count) { return std::string(count, c); }

// The colours of a rectangle as PixelRows gives them.
std::string Filled(int width, int height, char colour) {
  std::string rows;
  for (int y = 0; y < height; ++y) rows += (y ? "\n" : "") + Repeat(colour, width);
  return rows;
}

TEST_F(MessageLineTest, PutMessageDrawsTheRaisedBarAndTheTextAtColumnTwoRowOne) {
  struct {
    int rowHeight;
    int bandBottom;
    int textX, textY;
  } cases[] = {{20, 20, 11, 8}, {9, 14, 11, 4}};
  for (const auto& c : cases) {
    SetUp();
    settings.rowHeight = static_cast<int16_t>(c.rowHeight);
    SetViewPort(100, 100, 200, 200, true);  // PutMessage must not draw in here
    PutMessage(std::string(1, fullBlock));
    const int h = c.bandBottom;
    SCOPED_TRACE(c.rowHeight);
    // Frame in menuTextColor from (0, 0) to (638, h), the face in menuBarColor.
    EXPECT_EQ(PixelRows(0, 0, 638, 0), Repeat('f', 639));
    EXPECT_EQ(PixelRows(0, h, 638, h), Repeat('f', 639));
    EXPECT_EQ(PixelRows(0, 1, 0, h - 1), Filled(1, h - 1, 'f'));
    EXPECT_EQ(PixelRows(638, 1, 638, h - 1), Filled(1, h - 1, 'f'));
    EXPECT_EQ(PixelRows(0, h + 1, 639, h + 1), Repeat('0', 640));
    // The text cell in textColor with nothing behind it, the rest of the face blue.
    EXPECT_EQ(PixelRows(c.textX, c.textY, c.textX + 7, c.textY + 7), Filled(8, 8, 'f'));
    EXPECT_EQ(PixelRows(c.textX - 1, c.textY, c.textX - 1, c.textY + 7), Filled(1, 8, '1'));
    EXPECT_EQ(PixelRows(c.textX + 8, c.textY, c.textX + 8, c.textY + 7), Filled(1, 8, '1'));
    EXPECT_EQ(PixelRows(c.textX, c.textY - 1, c.textX + 7, c.textY - 1), Repeat('1', 8));
    EXPECT_EQ(PixelRows(c.textX, c.textY + 8, c.textX + 7, c.textY + 8), Repeat('1', 8));
    EXPECT_EQ(PixelRows(1, 1, 10, h - 1), Filled(10, h - 1, '1'));
    EXPECT_EQ(PixelRows(20, 1, 637, h - 1), Filled(618, h - 1, '1'));
    EXPECT_EQ(messageLine.text, std::string(1, fullBlock));
    EXPECT_EQ(GetColor(), settings.textColor);
  }
}

TEST_F(MessageLineTest, PutMessageLeavesTheWholeScreenAsDrawingAreaWithoutClipping) {
  SetViewPort(100, 100, 200, 200, true);
  PutMessage("Press <ENTER> to accept data");
  SetColor(14);
  Line(300, 300, 301, 300);  // outside the old area, in whole-screen coordinates
  EXPECT_EQ(PixelRows(299, 300, 302, 300), "0ee0");
  OutTextXY(400, 300, std::string(1, fullBlock));  // left and top justified
  EXPECT_EQ(PixelRows(399, 299, 408, 299), Repeat('0', 10));
  EXPECT_EQ(PixelRows(400, 300, 407, 300), Repeat('e', 8));
}

TEST_F(MessageLineTest, AnEmptyTextBlanksTheWholeBandAndWritesNothing) {
  SetFillStyle(solidFill, 14);
  Bar(0, 0, 639, 349);
  PutMessage("");
  EXPECT_EQ(PixelRows(0, 0, 639, 20), Filled(640, 21, '0'));
  EXPECT_EQ(PixelRows(0, 21, 639, 21), Repeat('e', 640));
  EXPECT_EQ(messageLine.text, "");
}

TEST_F(MessageLineTest, ATextOfMoreThanEightyCharactersIsCutToEighty) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  PutMessage(text);
  EXPECT_EQ(messageLine.text, text.substr(0, 80));
}

using MessageLineDeathTest = MessageLineTest;

TEST_F(MessageLineDeathTest, FatalErrorShowsTheMessageWaitsForAKeyAndExitsWithZero) {
  // The dump is written at the first input poll, so it exists only if FatalError waited for
  // the key; it holds what the message line showed then.
  struct {
    const char* key;
  } cases[] = {{"Enter"}, {"F1"}, {"PgDn"}, {"x"}};
  std::string text = "Error in definition of InputPort" + Repeat('.', 60);
  const std::filesystem::path dump = std::filesystem::path(TEST_OUTPUT_DIR) / "fatal_error.json";
  for (const auto& c : cases) {
    std::filesystem::remove(dump);
    EXPECT_EXIT(
        {
          std::string error;
          if (!LoadReplayScriptText(std::string("dump fatal_error.json\nkey ") + c.key + "\n",
                                    TEST_OUTPUT_DIR, error))
            std::exit(2);
          FatalError(text);
        },
        ::testing::ExitedWithCode(0), "")
        << c.key;
    std::string json = ReadTextFile(dump.string());
    EXPECT_NE(json.find("\"message\": \"" + text.substr(0, 80) + "\""), std::string::npos)
        << c.key << ": " << json;
  }
}

}  // namespace
