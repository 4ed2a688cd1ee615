/*
 * Checks how definition lines turn into the items of an InputScreen. Parse writes lines into the
 * shared DefinitionLines buffer, counted from 1, and has ParseInputScreen read that many;
 * ExpectItems then compares the header in screen[0] and the items after it. The cases cover
 * columns, kinds, the order with fields before labels, and the limits on lines, characters and
 * items. UpperCase is tested on its own.
 */
#include "toolkit/input_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
  int row;
  int col;
  int kind;
  std::string text;
};

// Parses the given lines as lines 1 to n and returns the screen.
InputScreen Parse(const std::vector<std::string>& lines) {
  // Lines beyond the given ones keep what an earlier test left there; only the count passed to
  // ParseInputScreen keeps them out of the result.
  for (size_t i = 0; i < lines.size(); ++i) DefinitionLines[i + 1] = lines[i];
  InputScreen screen;
  ParseInputScreen(screen, static_cast<int16_t>(lines.size()));
  return screen;
}

void ExpectItems(const InputScreen& screen, const std::vector<Expected>& items,
                 const std::string& what) {
  // The count is asserted first, so that a wrong one ends the comparison before items are matched
  // with the wrong neighbours.
  ASSERT_EQ(screen[0].row, static_cast<int>(items.size())) << what;
  EXPECT_EQ(screen[0].col, 0) << what;
  EXPECT_EQ(screen[0].kind, 0) << what;
  EXPECT_EQ(screen[0].text, " ") << what;
  for (size_t i = 0; i < items.size(); ++i) {
    const ScreenItem& item = screen[i + 1];
    EXPECT_EQ(item.row, items[i].row) << what << ", item " << i + 1;
    EXPECT_EQ(item.col, items[i].col) << what << ", item " << i + 1;
    EXPECT_EQ(item.kind, items[i].kind) << what << ", item " << i + 1;
    EXPECT_EQ(item.text, items[i].text) << what << ", item " << i + 1;
  }
}

// Columns count from 1, and a label's column is that of its first character, not of its quote. In
// the time step line the quote is at 1, the 28 characters of the label fill 2 to 29, the closing
// quote is at 30 and the number starts at 32. A + or @ in a field becomes a blank that widens it,
// and a field runs to the next blank, even across quotes.
TEST(ParseInputScreen, DefinitionLinesBecomeItemsFieldsFirst) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::vector<Expected> items;
  };
  const std::vector<Case> cases = {
      {"time step line as line 4",
       {"", "", "", "\"Integration time step  dt = \" 0.02+ \"s\""},
       {{4, 32, NumberField, "0.02 "},
        {4, 2, Label, "Integration time step  dt = "},
        {4, 39, Label, "s"}}},
      {"atoms line",
       {"\"Atom #\"2+ \"Type\" 2         \"Atom #\"10+ \"Type\"2"},
       {{1, 9, NumberField, "2 "},
        {1, 19, NumberField, "2"},
        {1, 37, NumberField, "10 "},
        {1, 47, NumberField, "2"},
        {1, 2, Label, "Atom #"},
        {1, 13, Label, "Type"},
        {1, 30, Label, "Atom #"},
        {1, 42, Label, "Type"}}},
      {"empty lines keep their rows",
       {"", "\"a\"", "", "x@"},
       {{4, 1, TextField, "x "}, {2, 2, Label, "a"}}},
      {"adjacent quotes", {" \"\" "}, {{1, 3, Label, ""}}},
      {"a quote inside a token",
       {"12+\"ab\" 5"},
       {{1, 1, NumberField, "12 \"ab\""}, {1, 9, NumberField, "5"}}},
      {"unclosed label runs to the end", {"\"abc 1"}, {{1, 2, Label, "abc 1"}}},
      {"field at the end of a line",
       {"\"v\" 3.5"},
       {{1, 5, NumberField, "3.5"}, {1, 2, Label, "v"}}},
      {"empty text field", {"@@@@"}, {{1, 1, TextField, "    "}}},
      {"text field widened", {"abc@@"}, {{1, 1, TextField, "abc  "}}},
      {"plus in an exponent", {"1E+5"}, {{1, 1, NumberField, "1E 5"}}},
      {"option buttons",
       {"#t #true # #F"},
       {{1, 1, OptionButton, "T"},
        {1, 4, OptionButton, "T"},
        {1, 10, OptionButton, ""},
        {1, 12, OptionButton, "F"}}},
      {"trailing blanks", {"\"a\"     "}, {{1, 2, Label, "a"}}},
      {"characters that begin nothing", {"!$%&'()*:;<=>?{|}~\x7f"}, {}},
      {"labels only",
       {"\"Help\"", "\"More help\" \"x\""},
       {{1, 2, Label, "Help"}, {2, 2, Label, "More help"}, {2, 14, Label, "x"}}},
      {"grave accent and a brace", {"`a {b"}, {{1, 1, TextField, "`a"}, {1, 5, TextField, "b"}}},
  };
  for (const Case& c : cases) ExpectItems(Parse(c.lines), c.items, c.what);
}

TEST(ParseInputScreen, NoLinesGiveAnEmptyScreenAndOverwriteTheOldOne) {
  InputScreen screen = Parse({"1 2 3"});
  ParseInputScreen(screen, 0);
  ExpectItems(screen, {}, "count 0");
  // Looks past the count: the item left by the earlier parse must be emptied too, not just left
  // out of the count.
  EXPECT_EQ(screen[1].text, "");
  ParseInputScreen(screen, -3);
  ExpectItems(screen, {}, "negative count");
}

TEST(ParseInputScreen, InputBeyondTheRecordIsCut) {
  // A count beyond the buffer reads its 25 lines.
  std::vector<std::string> lines(25, "");
  lines[24] = "\"last\"";
  // Called only to fill the buffer; its screen is dropped, and the parse below reads the same 25
  // lines with a far larger count.
  Parse(lines);
  InputScreen screen;
  ParseInputScreen(screen, 32767);
  ExpectItems(screen, {{25, 2, Label, "last"}}, "count 32767");

  // A line is scanned up to its 80th character only.
  std::string longLine = std::string(77, ' ') + "1234567";
  ExpectItems(Parse({longLine}), {{1, 78, NumberField, "123"}}, "long line");
  std::string longLabel = "\"" + std::string(100, 'a') + "\"";
  ExpectItems(Parse({longLabel}), {{1, 2, Label, std::string(79, 'a')}}, "long label");

  // 60 items on three lines: the first 50 found are kept, then fields come first.
  std::string labels(40, ' ');
  for (int i = 0; i < 20; ++i) labels[2 * i] = '"';  // 10 labels of one blank
  std::string fields;
  for (int i = 0; i < 20; ++i) fields += "1 ";
  screen = Parse({labels, fields, fields, labels});
  ASSERT_EQ(screen[0].row, 50);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(screen[i].kind, NumberField) << i;
  for (int i = 41; i <= 50; ++i) {
    EXPECT_EQ(screen[i].kind, Label) << i;
    // Row 1 shows that the labels kept are those found first.
    EXPECT_EQ(screen[i].row, 1) << i;
  }
}

TEST(UpperCase, OnlyLettersAToZChange) {
  // Holds the characters next to the letter ranges, @ and [ around A to Z, ` and { around a to z,
  // and a byte above 127, which is negative where char is signed.
  std::string text = "abz AZ 09 @[`{ \xe4";
  UpperCase(text);
  EXPECT_EQ(text, "ABZ AZ 09 @[`{ \xe4");
}

}  // namespace
