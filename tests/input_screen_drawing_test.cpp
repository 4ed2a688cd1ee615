#include "toolkit/input_screen_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"

namespace {

char Pixel(int x, int y) { return PixelRows(x, y, x, y)[0]; }

// Fills a rectangle of the drawing area, so that a test sees what a drawing covers.
void Paint(int x1, int y1, int x2, int y2, int colour) {
  SetFillStyle(solidFill, colour);
  Bar(x1, y1, x2, y2);
}

// The toolkit as the program opens it, the InputPort below the top band, the screen colours
// in force as after DrawInputScreen.
class InputScreenDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayToolkit();
    DefineInputPort(0, 1, 0, 0.92);
    InputScreen empty;
    DrawInputScreen(empty);
  }
};

TEST_F(InputScreenDrawing, CellOriginsLieOnTheTextGrid) {
  struct Case {
    int col, row, rowHeight, x, y;
  } cases[] = {{1, 1, 20, 3, 8}, {32, 4, 20, 251, 68}, {1, 1, 9, 3, 4}, {2, 3, 9, 11, 22}};
  for (const Case& c : cases) {
    settings.rowHeight = static_cast<int16_t>(c.rowHeight);
    int x = 0, y = 0;
    CellOrigin(c.col, c.row, x, y);
    EXPECT_EQ(x, c.x) << c.col << "," << c.row << " in rows of " << c.rowHeight;
    EXPECT_EQ(y, c.y) << c.col << "," << c.row << " in rows of " << c.rowHeight;
  }
}

TEST_F(InputScreenDrawing, DrawInputScreenOnAnEmptyScreenClearsAndFramesTheInputPort) {
  FullScreen();
  Paint(0, 0, 639, 349, 4);
  Paint(0, 0, 639, 27, 12);
  SetColor(14);
  settings.textColor = 3;
  InputScreen empty;
  DrawInputScreen(empty);
  std::string expected;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      char c = y < 28 ? 'c' : (y == 28 || y == 349 || x == 0 || x == 639) ? 'e' : '1';
      expected += c;
    }
    if (y < 349) expected += '\n';
  }
  EXPECT_TRUE(SameScreen(WholeScreen(), expected));
  EXPECT_EQ(settings.textColor, settings.screenTextColor);
  EXPECT_EQ(settings.backColor, settings.screenBackColor);
  EXPECT_EQ(settings.fieldTextColor, settings.screenFieldTextColor);
  EXPECT_EQ(settings.fieldBackColor, settings.screenFieldBackColor);
}

// Item (col, row) has its box from x - 1 to x - 1 + 8 width across and y - 7 to y + 12 down,
// here with the InputPort's top edge at screen row 28.
TEST_F(InputScreenDrawing, LabelsAndFieldsStandOnBoxesOfTheirWidth) {
  struct Case {
    int16_t kind;
    std::string text;
    char box;
    char ink;
  } cases[] = {{Label, "ab", '1', 'f'},
               {TextField, "12345", '0', 'f'},
               {NumberField, "1", '0', 'f'},
               {TextFieldCursor, "xyz", 'f', '0'},
               {NumberFieldCursor, "7 ", 'f', '0'}};
  for (const Case& c : cases) {
    Paint(0, 0, 200, 100, 4);
    DrawItem(3, 2, c.kind, c.text);
    // Cell origin (19, 28) in the InputPort, (19, 56) on the screen.
    int left = 18, right = 18 + 8 * static_cast<int>(c.text.size());
    int top = 56 - 7, bottom = 56 + 12;
    std::string inside = PixelRows(left, top, right, bottom);
    for (char p : inside) {
      if (p == '\n') continue;
      ASSERT_TRUE(p == c.box || p == c.ink) << "kind " << c.kind << ": " << p;
    }
    EXPECT_NE(inside.find(c.ink), std::string::npos) << "kind " << c.kind << " has no text";
    EXPECT_EQ(Pixel(left - 1, top + 5), '4') << "kind " << c.kind;
    EXPECT_EQ(Pixel(right + 1, top + 5), '4') << "kind " << c.kind;
    EXPECT_EQ(Pixel(left + 2, top - 1), '4') << "kind " << c.kind;
    EXPECT_EQ(Pixel(left + 2, bottom + 1), '4') << "kind " << c.kind;
    EXPECT_EQ(Pixel(left, top), c.box) << "kind " << c.kind;
    EXPECT_EQ(Pixel(right, bottom), c.box) << "kind " << c.kind;
  }
}

TEST_F(InputScreenDrawing, PlainTextHasNoBox) {
  Paint(0, 0, 200, 100, 4);
  DrawItem(3, 2, PlainText, "ab");
  std::string inside = PixelRows(18, 49, 34, 68);
  for (char p : inside) {
    if (p == '\n') continue;
    ASSERT_TRUE(p == '4' || p == 'f') << p;
  }
  EXPECT_NE(inside.find('f'), std::string::npos);
}

TEST_F(InputScreenDrawing, AFieldBoxOfWidthFiveIsFortyPixelsWide) {
  FieldBox(1, 1, 5, 14);
  // Origin (3, 8): the box from x 2 to 42 and from y 1 to 20 of the InputPort, whose frame
  // runs along screen column 0 and screen row 28.
  EXPECT_EQ(PixelRows(0, 40, 44, 40), "f1" + std::string(41, 'e') + "11");
  std::string column;
  for (int y = 28; y <= 50; ++y) column += Pixel(10, y);
  EXPECT_EQ(column, "f" + std::string(20, 'e') + "11");
}

TEST_F(InputScreenDrawing, AFieldBoxOfWidthZeroIsAVerticalLine) {
  FieldBox(1, 1, 0, 14);
  EXPECT_EQ(PixelRows(1, 40, 3, 40), "1e1");
}

// A button in column 3 of row 2: centre (20, 34) in the InputPort, (20, 62) on the screen,
// disc radius 8, dot radius 4; its cell from (19, 56) to (26, 63) on the screen.
TEST_F(InputScreenDrawing, OptionButtonsShowTheirState) {
  struct Case {
    int16_t kind;
    std::string text;
    char centre, beside, belowCentre;
  } cases[] = {{OptionButton, "T", 'f', '0', 'f'},       {OptionButton, "F", '0', '0', '0'},
               {OptionButton, "q", '?', '0', '0'},       {OptionButtonCursor, "T", 'f', '7', 'f'},
               {OptionButtonCursor, "F", '7', '7', '7'}, {OptionButtonCursor, "q", '7', '7', '7'}};
  for (const Case& c : cases) {
    Paint(0, 0, 100, 100, 4);
    DrawItem(3, 2, c.kind, c.text);
    std::string what = "kind " + std::to_string(c.kind) + " " + c.text;
    if (c.centre != '?') {
      EXPECT_EQ(Pixel(20, 62), c.centre) << what;
    }
    EXPECT_EQ(Pixel(26, 62), c.beside) << what;
    EXPECT_EQ(Pixel(20, 65), c.belowCentre) << what;
    EXPECT_EQ(Pixel(20, 54), 'f') << what << ": rim";
    EXPECT_EQ(Pixel(20, 70), 'f') << what << ": rim";
    EXPECT_EQ(Pixel(20, 52), '4') << what << ": outside";
    EXPECT_EQ(Pixel(29, 62), '4') << what << ": outside";
  }
}

// Any text but T or F shows the unselected button with an X in textColor over its cell; not
// under the cursor.
TEST_F(InputScreenDrawing, AnOptionButtonNeitherTrueNorFalseIsCrossed) {
  struct Case {
    int16_t kind;
    bool crossed;
  } cases[] = {{OptionButton, true}, {OptionButtonCursor, false}};
  for (const Case& c : cases) {
    Paint(0, 0, 100, 100, 4);
    DrawItem(3, 2, c.kind, "F");
    std::string unselected = PixelRows(0, 28, 100, 128);
    Paint(0, 0, 100, 100, 4);
    DrawItem(3, 2, c.kind, " ");
    std::string odd = PixelRows(0, 28, 100, 128);
    int differing = 0;
    for (size_t i = 0; i < odd.size(); ++i) {
      if (odd[i] == unselected[i]) continue;
      ++differing;
      int x = static_cast<int>(i % 102), y = 28 + static_cast<int>(i / 102);
      EXPECT_TRUE(x >= 19 && x <= 26 && y >= 56 && y <= 63) << x << "," << y;
      EXPECT_EQ(odd[i], 'f') << x << "," << y;
    }
    EXPECT_EQ(differing > 0, c.crossed) << "kind " << c.kind << ": " << differing;
  }
}

TEST_F(InputScreenDrawing, DrawingOptionButtonsShowsTheMouseCursorAgain) {
  ASSERT_TRUE(settings.mousePresent);
  HideMouse();
  DrawOptionButton(3, 2, true);
  EXPECT_TRUE(platform.mouse.cursorShown);
}

TEST_F(InputScreenDrawing, TheDrawingColourIsTextColorAfterEveryKind) {
  settings.textColor = 14;
  settings.backColor = 2;
  settings.fieldTextColor = 11;
  settings.fieldBackColor = 5;
  for (int kind = -1; kind <= 8; ++kind) {
    SetColor(9);
    DrawItem(3, 2, static_cast<int16_t>(kind), kind == OptionButton ? "T" : "ab");
    EXPECT_EQ(GetColor(), 14) << "kind " << kind;
    EXPECT_EQ(settings.fieldBackColor, 5) << "kind " << kind;
  }
}

TEST_F(InputScreenDrawing, ItemsOfUnknownKindDrawNothing) {
  std::string before = WholeScreen();
  DrawItem(3, 2, 8, "ab");
  DrawItem(3, 2, -1, "ab");
  EXPECT_TRUE(SameScreen(WholeScreen(), before));
}

// Every kind on one screen: labels, a text field, number fields, buttons set, unset and
// crossed, cursor cells of each field kind, and plain text.
TEST_F(InputScreenDrawing, ASmallScreenWithEveryKind) {
  const char* lines[] = {
      "\"Every kind of item\"",
      "",
      "\"Name\" abc@@  \"Count\" 12+  \"Unset\" #f",
      "\"Set\" #t  \"Crossed\" #-  \"Step\" 0.02+ \"s\"",
  };
  for (int i = 0; i < 4; ++i) DefinitionLines[i + 1] = lines[i];
  InputScreen screen;
  ParseInputScreen(screen, 4);
  DrawInputScreen(screen);
  ASSERT_EQ(screen[0].row, 14);
  DrawItem(static_cast<int16_t>(screen[1].col + 1), 3, TextFieldCursor, "b");
  DrawItem(static_cast<int16_t>(screen[6].col + 1), 4, NumberFieldCursor, ".");
  DrawItem(screen[3].col, 3, OptionButtonCursor, "F");
  DrawItem(2, 6, PlainText, "Plain text without a box");
  ExpectScreenMatchesReference("input_screen_every_kind");
}

}  // namespace
