// The screen's words as text: what the text drawing put on the visual page and still shows
// there, read back line by line, with the menu's highlight and an input field's cursor.
#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/help_screens.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "toolkit/input_screen_drawing.h"
#include "test_support.h"

namespace {

void Fill(int x1, int y1, int x2, int y2, int colour) {
  SetFillStyle(solidFill, colour);
  Bar(x1, y1, x2, y2);
}

// OutTextXY sets just the glyphs' own pixels and leaves the ground between them, so a caller that
// wants a ground of its own fills a box first.
void Text(int x, int y, const std::string& text, int ink) {
  SetColor(ink);
  OutTextXY(x, y, text);
}

// A row of four menu items, 15 on 1, the one numbered `highlighted` 1 on 15, each drawn whole
// over its own filled box as the menu bar draws them.
void MenuRow(int highlighted) {
  const char* items[] = {"Set", "Graphs", "Help", "Quit"};
  // Items are numbered from 0 and stand 80 pixels apart. Item 2, Help, starts at 170 and its box
  // runs from 168 to 230, clear of the next box at 248, so redrawing one item leaves its
  // neighbours alone.
  for (int i = 0; i < 4; ++i) {
    int x = 10 + 80 * i;
    bool on = i == highlighted;
    Fill(x - 2, 8, x + 60, 20, on ? 15 : 1);
    Text(x, 10, items[i], on ? 1 : 15);
  }
}

// A field, 15 on 0, after a label; its first character drawn alone in the cursor's colours
// (0 on 15) when `blinks` is odd, back in its own after each second blink.
void FieldBlinking(int blinks, const std::string& field = "20") {
  Fill(0, 0, 639, 349, 1);
  Text(10, 100, "N =", 15);
  Fill(48, 98, 72, 109, 0);
  Text(50, 100, field, 15);
  for (int i = 1; i <= blinks; ++i) {
    bool inverse = i % 2 == 1;
    // Just the first character's 8 x 8 cell is repainted, columns 50 to 57; the second character
    // at 58 keeps its colours. That is what tells a cursor from a label redrawn whole.
    Fill(50, 100, 57, 107, inverse ? 15 : 0);
    Text(50, 100, field.substr(0, 1), inverse ? 0 : 15);
  }
}

}  // namespace

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayGraphics();
    KeepScreenText(true);
  }
};

TEST_F(ScreenTextTest, ReadsWhatTheVisualPageShows) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    const char* expected;
  } cases[] = {
      {"rows top to bottom, pieces left to right, blanks squeezed",
       [] {
         // Drawn out of reading order on purpose: the lines have to be sorted by position, not by
         // the order of the calls.
         Text(100, 50, "world ", 15);
         Text(10, 50, "  hello   ", 15);
         Text(10, 20, "first", 14);
       },
       "first\nhello world\n"},
      {"a bar over a character hides it", [] {
         // Characters are 8 pixels wide, so "abc" from column 10 has its c in columns 26 to 33,
         // just what the bar covers.
         Text(10, 10, "abc", 15);
         Fill(26, 10, 33, 17, 0);
       }, "ab\n"},
      {"a drawing that leaves the glyph's pixels but floods the rest in its ink", [] {
         Text(10, 10, "ab", 15);
         Fill(18, 10, 25, 17, 15);
       }, "a\n"},
      {"a character drawn where another stood", [] {
         Text(10, 10, "abc", 15);
         Fill(18, 10, 25, 17, 0);
         Text(18, 10, "X", 15);
       }, "aXc\n"},
      {"text overprinted off the grid reads as both", [] {
         // "ab" ends at column 25 and the c starts at 30; a gap of 4 pixels, half a character,
         // already reads as a blank.
         Text(10, 10, "ab", 15);
         Text(30, 10, "c", 15);
       }, "ab c\n"},
      {"text flooded by a bar of its ink's colour, other text over it", [] {
         // After the second bar every pixel of "Set" still has its ink, 1, so looking at the
         // glyphs' pixels alone would wrongly find it; the ground around them has to differ too.
         Fill(8, 8, 80, 20, 15);
         Text(10, 10, "Set", 1);
         Fill(0, 0, 639, 30, 1);
         Text(12, 10, "Press", 15);
       }, "Press\n"},
      {"text in the colour under it shows nothing", [] { Text(10, 10, "hidden", 0); }, ""},
      {"text partly off the screen is not read", [] {
         // The c would need columns 636 to 643 and the screen ends at 639.
         Text(636, 10, "cut", 15);
         Text(10, -4, "up", 15);
       }, ""},
      {"a drawing area moves text with it", [] {
         SetViewPort(100, 100, 200, 200, true);
         Text(0, 0, "inside", 15);
         SetViewPort(0, 0, 639, 349, true);
         Text(100, 50, "above", 15);
       }, "above\ninside\n"},
      {"vertical text reads upwards, a line of its own", [] {
         Text(10, 100, "row", 15);
         SetTextStyle(0, vertDir, 1);
         Text(300, 100, "up", 15);
       }, "row\nup\n"},
      {"large characters", [] {
         // At size 3 a character is 24 pixels high, so "big" fills rows 10 to 33 and "two" follows
         // at 34 with no gap, yet they must read as two lines.
         SetTextStyle(0, horizDir, 3);
         Text(10, 10, "big", 15);
         Text(10, 34, "two", 15);
       }, "big\ntwo\n"},
      {"the code page's upper half in UTF-8", [] { Text(10, 10, "\x82t\x82 \x9c", 15); },
       "\xc3\xa9t\xc3\xa9 \xc2\xa3\n"},
      {"only the page on show", [] {
         SetActivePage(1);
         Text(10, 10, "later", 15);
       }, ""},
      {"the other page once shown", [] {
         SetActivePage(1);
         Text(10, 10, "later", 15);
         SetVisualPage(1);
       }, "later\n"},
      {"the menu's choice in inverse colours", [] { MenuRow(2); },
       "Set Graphs Help (highlighted) Quit\n"},
      {"a label redrawn whole in swapped colours loses the highlight", [] {
         MenuRow(2);
         MenuRow(1);
       }, "Set Graphs (highlighted) Help Quit\n"},
      {"a character blinking in swapped colours is the cursor, in both phases", [] {
         FieldBlinking(1);
       }, "N = 20 (cursor)\n"},
      {"the cursor's field back in its own colours", [] { FieldBlinking(2); },
       "N = 20 (cursor)\n"},
      {"not blinking yet", [] { FieldBlinking(0); }, "N = 20\n"},
      {"other text drawn ends the cursor until it blinks again", [] {
         FieldBlinking(1);
         Text(10, 300, "message", 15);
       }, "N = 20\nmessage\n"},
      {"a blank blinking twice is the cursor on its own", [] { FieldBlinking(2, "  "); },
       "N = (cursor)\n"},
      {"a blank blinking once is not yet", [] { FieldBlinking(1, "  "); }, "N =\n"},
      {"a character typed where the cursor stood", [] {
         FieldBlinking(1);
         Fill(50, 100, 57, 107, 0);
         Text(50, 100, "3", 15);
       }, "N = 30\n"},
      {"more texts drawn over than a page has room for", [] {
         // Each bar hides the x before it, so one x is left, the last, at column 199 and row 64.
         // The hidden ones must give up their room, or "last" would find none.
         for (int i = 0; i < 5000; ++i) {
           Fill(0, 0, 639, 349, 0);
           Text(i % 600, i / 600 * 8, "x", 15);
         }
         Text(300, 200, "last", 15);
       }, "x\nlast\n"},
      {"a cleared screen", [] {
         Text(10, 10, "gone", 15);
         ClearViewPort();
       }, ""},
  };
  for (const Case& c : cases) {
    // Starts the graphics afresh, so that a page, drawing area or text style set by one case does
    // not reach the next.
    SetUp();
    c.draw();
    EXPECT_EQ(ScreenText(), c.expected) << c.what;
  }
}

// A whole screen of labels reads as its definition's labels, row by row.
TEST_F(ScreenTextTest, TheMenuHelpScreenReadsAsItsLabels) {
  StartReplayToolkit();
  KeepScreenText(true);
  BuildMenuHelpScreen();
  DrawInputScreen(menuHelpScreen);
  std::string expected;
  for (int i = 1; i <= menuHelpScreen[0].row; ++i) {
    std::string words;
    // Squeezes blanks as ScreenText does: leading ones are dropped, a run becomes one and the loop
    // below takes off a trailing one, so "  a   b " becomes "a b".
    for (char c : menuHelpScreen[i].text)
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    while (!words.empty() && words.back() == ' ') words.pop_back();
    expected += words + "\n";
  }
  // Guards against an empty screen, for which both texts would be empty and the comparison would
  // prove nothing.
  EXPECT_GT(menuHelpScreen[0].row, 5);
  EXPECT_EQ(ScreenText(), expected);
}

TEST_F(ScreenTextTest, NothingIsKeptWhenTurnedOff) {
  // Text drawn while keeping is off stays unknown after it is turned on again, although its pixels
  // are still on the page.
  KeepScreenText(false);
  Text(10, 10, "unseen", 15);
  EXPECT_EQ(ScreenText(), "");
  KeepScreenText(true);
  Text(10, 20, "seen", 15);
  EXPECT_EQ(ScreenText(), "seen\n");
}

// The replay's snap of a .txt name writes the words instead of the picture; its script alone
// makes the replay keep them.
TEST_F(ScreenTextTest, TheReplaySnapsTheWordsToATextFile) {
  // SetUp turned keeping on; it goes off here so that the script has to turn it on by itself.
  KeepScreenText(false);
  const std::filesystem::path folder =
      std::filesystem::path(TEST_OUTPUT_DIR) / "screen_text" / "snap";
  std::filesystem::remove_all(folder);
  std::string error;
  ASSERT_TRUE(LoadReplayScriptText("key a\nsnap words.txt\nkey b\n", folder.string(), error))
      << error;
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  Text(10, 10, "answer", 15);
  // The snap is performed at this poll, after "answer" was drawn, and key b then makes KeyPressed
  // true.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadTextFile((folder / "words.txt").string()), "answer\n");
  UnloadReplayScript();
  EXPECT_FALSE(ScreenTextKept());
}
