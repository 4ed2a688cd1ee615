#include "toolkit/menu_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/png_image.h"
#include "platform/replay/replay.h"
#include "png_reading.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

namespace {

const std::filesystem::path outputDir = std::filesystem::path(TEST_OUTPUT_DIR) / "menu_bar";

// The main menu's items, one of them with a lower-case first letter and one sharing its first
// letter with an earlier item.
Menu TestMenu(int choice) {
  Menu menu{static_cast<int16_t>(choice), 6, {}};
  const char* texts[] = {"Set data", "Graphs", "Options", "Help", "quit", "Spare"};
  for (int i = 1; i <= 6; ++i) menu.items[i] = texts[i - 1];
  return menu;
}

std::string Repeat(char c, int count) { return std::string(count, c); }

std::string Filled(int width, int height, char colour) {
  std::string rows;
  for (int y = 0; y < height; ++y) rows += (y ? "\n" : "") + Repeat(colour, width);
  return rows;
}

// The toolkit as the program opens it, on a blank screen, with the given script ahead and the
// mouse reset as the script has it. Every test gives its script all the input it reads: a
// poll at the script's end ends the process.
class MenuBar : public ::testing::Test {
 protected:
  void TearDown() override { UnloadReplayScript(); }

  void Start(const std::string& script) {
    StartReplayToolkit();
    std::filesystem::create_directories(outputDir);
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script, outputDir.string(), error)) << error;
    MouseReset();
  }

  // After MenuSelect: the band blank in eraseColor, the drawing colour menuTextColor, no
  // message, the cursor hidden.
  void ExpectMenuLeft(const std::string& what) {
    EXPECT_EQ(PixelRows(0, 0, 639, 20), Filled(640, 21, '0')) << what;
    EXPECT_EQ(GetColor(), settings.menuTextColor) << what;
    EXPECT_EQ(messageLine.text, "") << what;
    EXPECT_FALSE(platform.mouse.cursorShown) << what;
  }
};

// The fill of a box centred at x on the menu row, read inside its frame clear of the label.
char BoxFill(int x) { return PixelRows(x - 38, 6, x - 38, 6)[0]; }

TEST_F(MenuBar, DrawMenuLaysOutTheBoxesAndTheDateBox) {
  Start("");
  Menu menu = TestMenu(2);
  DrawMenu(menu);
  const int dateX = 639 - 60;
  int centres[] = {40, 130, 220, 310, 400, 490, dateX};
  for (int x : centres) {
    SCOPED_TRACE(x);
    // Frame in menuTextColor from x - 40 to x + 40 and from row 4 to row 20.
    EXPECT_EQ(PixelRows(x - 40, 4, x + 40, 4), Repeat('f', 81));
    EXPECT_EQ(PixelRows(x - 40, 20, x + 40, 20), Repeat('f', 81));
    EXPECT_EQ(PixelRows(x - 40, 5, x - 40, 19), Filled(1, 15, 'f'));
    EXPECT_EQ(PixelRows(x + 40, 5, x + 40, 19), Filled(1, 15, 'f'));
    // The depth edge three pixels to the right, nothing beyond it or left of the box.
    EXPECT_EQ(PixelRows(x + 43, 3, x + 43, 17), Filled(1, 15, 'f'));
    EXPECT_EQ(PixelRows(x + 44, 0, x + 44, 21), Filled(1, 22, '0'));
    EXPECT_EQ(PixelRows(x - 41, 0, x - 41, 21), Filled(1, 22, '0'));
    EXPECT_EQ(PixelRows(x - 40, 21, x + 44, 21), Repeat('0', 85));
    EXPECT_EQ(BoxFill(x), x == 130 ? 'f' : '1');
  }
  EXPECT_EQ(messageLine.text, "");
}

TEST_F(MenuBar, TheHighlightSwapsFillAndInk) {
  // The same label drawn normal and highlighted: its ink pixels are exactly the places where
  // the two boxes differ.
  Start("");
  MenuButton(130, 12, 0, "Graphs");
  std::string normal = PixelRows(91, 5, 169, 19);
  MenuButton(130, 12, 1, "Graphs");
  std::string highlighted = PixelRows(91, 5, 169, 19);
  int ink = 0;
  for (size_t i = 0; i < normal.size(); ++i) {
    if (normal[i] == '\n') continue;
    ASSERT_TRUE((normal[i] == '1' && highlighted[i] == 'f') ||
                (normal[i] == 'f' && highlighted[i] == '1'))
        << "pixel " << i << ": " << normal[i] << " then " << highlighted[i];
    if (normal[i] == 'f') ++ink;
  }
  EXPECT_GT(ink, 40);  // six letters of the 8 x 8 font
  // Any value but 1 draws a normal box.
  MenuButton(130, 12, 2, "Graphs");
  EXPECT_EQ(PixelRows(91, 5, 169, 19), normal);
}

TEST_F(MenuBar, ALabelShowsOnlyItsFirstTenCharacters) {
  Start("");
  MenuButton(220, 12, 0, "ABCDEFGHIJ");
  std::string ten = PixelRows(170, 0, 275, 21);
  ClearScreen();
  MenuButton(220, 12, 0, "ABCDEFGHIJKLMN");
  EXPECT_EQ(PixelRows(170, 0, 275, 21), ten);
}

TEST_F(MenuBar, RaisedBarFillsFramesAndRestoresMenuTextColor) {
  Start("");
  RaisedBar(10, 30, 30, 40, 14, 2);
  EXPECT_EQ(PixelRows(10, 30, 30, 30), Repeat('e', 21));
  EXPECT_EQ(PixelRows(11, 31, 29, 39), Filled(19, 9, '2'));
  EXPECT_EQ(PixelRows(33, 29, 33, 37), Filled(1, 9, 'e'));
  EXPECT_EQ(GetColor(), settings.menuTextColor);
}

TEST_F(MenuBar, TheMenuAsAPersonSeesIt) {
  Start("");
  Menu menu = TestMenu(3);
  menu.items[5] = "Quit";
  menu.count = 5;
  DrawMenu(menu);
  // The date changes every day: its label is covered so the reference stays valid.
  SetFillStyle(solidFill, settings.menuBarColor);
  Bar(540, 5, 618, 19);
  ExpectScreenMatchesReference("menu_bar");
}

TEST_F(MenuBar, KeysChooseAsTheMenuRulesSay) {
  struct {
    int choice;          // on entry
    const char* script;  // the keys
    int chosen;
  } cases[] = {
      {1, "key Enter\n", 1},
      {0, "key Enter\n", 6},  // below 1 shows as the last item
      {9, "key Enter\n", 1},  // above count shows as the first
      {1, "key g\n", 2},      // a first letter chooses at once, in either case
      {1, "key G\n", 2},
      {4, "key s\n", 1},      // only the first item with that letter
      {2, "key q\nkey Enter\n", 2},  // "quit" begins with a lower-case letter
      {2, "key Q\nkey Enter\n", 2},
      {3, "key x\nkey Enter\n", 3},  // a letter of no item
      {3, "key 7\nkey Enter\n", 3},
      {3, "key Esc\nkey Enter\n", 3},
      {1, "key Right\nkey Enter\n", 2},
      {1, "key Down\nkey Right\nkey Enter\n", 3},
      {6, "key Right\nkey Enter\n", 1},  // the arrows wrap
      {6, "key Down\nkey Enter\n", 1},
      {1, "key Left\nkey Enter\n", 6},
      {1, "key Up\nkey Enter\n", 6},
      {4, "key Left\nkey Up\nkey Enter\n", 2},
      {1, "key Home\nkey End\nkey F2\nkey Enter\n", 4},  // other extended keys: the next item
      {1, "key Space\nkey Enter\n", 2},
      {2, "key Tab\nkey Enter\n", 3},
      {3, "key Backspace\nkey Enter\n", 4},
      {6, "key Space\nkey Enter\n", 1},
      {3, "key F1\nkey x\nkey Enter\n", 3},  // the key that ends the banner is taken by it
      {3, "key F1\nkey g\nkey Enter\n", 3},
  };
  for (const auto& c : cases) {
    Start(c.script);
    Menu menu = TestMenu(c.choice);
    MenuSelect(menu);
    EXPECT_EQ(menu.choice, c.chosen) << c.choice << ": " << c.script;
    ExpectMenuLeft(c.script);
    EXPECT_TRUE(platform.keys.empty()) << c.script;
  }
}

TEST_F(MenuBar, EveryPassRedrawsTheMenuWithTheNewHighlight) {
  Start("snap first.png\nkey Right\nsnap second.png\nkey Esc\nsnap third.png\nkey Enter\n");
  Menu menu = TestMenu(1);
  MenuSelect(menu);
  struct {
    const char* file;
    int highlighted;
  } snaps[] = {{"first.png", 1}, {"second.png", 2}, {"third.png", 2}};
  for (const auto& s : snaps) {
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng((outputDir / s.file).string(), image, error)) << error;
    for (int i = 1; i <= 6; ++i) {
      int fill = image.pixels[6 * image.width + 90 * i - 50 - 38];
      EXPECT_EQ(fill, i == s.highlighted ? 15 : 1) << s.file << ", item " << i;
    }
  }
}

TEST_F(MenuBar, F1ShowsTheBannerUntilAKeyThenTheSameItemAgain) {
  Start("key F1\ndump banner.json\nsnap banner.png\nkey Space\nsnap after.png\nkey Enter\n");
  Menu menu = TestMenu(3);
  MenuSelect(menu);
  EXPECT_EQ(menu.choice, 3);
  std::string dump = ReadTextFile((outputDir / "banner.json").string());
  EXPECT_NE(dump.find("\"message\": \"VARNIK ver 6.01 ("), std::string::npos) << dump;
  IndexedImage image;
  std::string error;
  // The banner's bar across the band, where the menu has gaps between its boxes.
  ASSERT_TRUE(ReadIndexedPng((outputDir / "banner.png").string(), image, error)) << error;
  EXPECT_EQ(image.pixels[6 * image.width + 175], 1);
  EXPECT_EQ(image.pixels[20 * image.width + 175], 15);
  EXPECT_EQ(image.pixels[12 * image.width + 500], 1);  // past the banner's text
  ASSERT_TRUE(ReadIndexedPng((outputDir / "after.png").string(), image, error)) << error;
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(image.pixels[6 * image.width + 90 * i - 50 - 38], i == 3 ? 15 : 1) << i;
  EXPECT_EQ(image.pixels[6 * image.width + 175], 0);
  EXPECT_EQ(image.pixels[20 * image.width + 175], 0);
}

TEST_F(MenuBar, AClickIsTakenOnReleaseBetweenTheBoxBoundsOnly) {
  struct {
    const char* script;
    int chosen;  // 4, the choice on entry, when the click is ignored and Enter follows
  } cases[] = {
      {"click 130 12\nkey Enter\n", 2},
      {"click 91 12\nkey Enter\n", 2},   // just inside both bounds
      {"click 169 12\nkey Enter\n", 2},
      {"click 90 12\nkey Enter\n", 4},   // the bounds themselves are excluded
      {"click 170 12\nkey Enter\n", 4},
      {"click 85 12\nkey Enter\n", 4},   // between two boxes
      {"click 0 12\nkey Enter\n", 4},
      {"click 1 0\nkey Enter\n", 1},
      {"click 579 12\nkey Enter\n", 4},  // the date box
      {"click 130 21\nkey Enter\n", 2},  // rows up to rowHeight div 2 + 11 count
      {"click 130 22\nkey Enter\n", 4},  // below the band
      {"click 130 200\nkey Enter\n", 4},
      {"press 130 12\nrelease 490 12\nkey Enter\n", 6},  // where the button is released
      {"press 130 12\nrelease 130 30\nkey Enter\n", 4},
      {"move 130 12\nidle 20\nkey Enter\n", 4},  // no button, no click
  };
  for (const auto& c : cases) {
    Start(c.script);
    Menu menu = TestMenu(4);
    MenuSelect(menu);
    EXPECT_EQ(menu.choice, c.chosen) << c.script;
    ExpectMenuLeft(c.script);
  }
}

TEST_F(MenuBar, WithoutAMouseOnlyKeysChoose) {
  Start("nomouse\nclick 130 12\nkey Right\nkey Enter\n");
  ASSERT_FALSE(settings.mousePresent);
  Menu menu = TestMenu(4);
  MenuSelect(menu);
  EXPECT_EQ(menu.choice, 5);
  ExpectMenuLeft("no mouse");
}

TEST(DateText, MonthDayAndTheLastTwoDigitsOfTheYear) {
  struct {
    int year, month, day;
    const char* text;
  } cases[] = {
      {1995, 2, 3, "2/3/95"},
      {2000, 1, 1, "1/1/00"},
      {2000, 12, 31, "12/31/00"},
      {2009, 10, 5, "10/5/09"},
      {2024, 2, 29, "2/29/24"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateText(c.year, c.month, c.day), c.text) << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateText, TodayComesFromTheSystemDate) {
  int year = 0, month = 0, day = 0;
  SystemDate(year, month, day);
  std::string today = DateText();
  if (today != DateText(year, month, day)) {  // midnight passed between the two reads
    SystemDate(year, month, day);
    today = DateText();
  }
  EXPECT_EQ(today, DateText(year, month, day));
}

}  // namespace
