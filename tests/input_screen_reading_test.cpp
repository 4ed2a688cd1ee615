/*
 * Checks how the text typed in a field becomes a number and how a failed reading is reported. Most
 * tests build an InputScreen by hand, with the item count in screen[0].row, call FieldValue on an
 * item and look at the value, the message line and the beeps. Message and beep count outlive a
 * call, so a test clears the one or takes the difference of the other. The last test plays keys
 * through RunInputScreen instead and asks EscapePressed which key ended it.
 */
#include "toolkit/input_screen_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/replay/replay.h"
#include "test_support.h"
#include "toolkit/input_screen_editing.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

namespace {

// Ends in a blank, and the number that follows is padded to two characters, so a report on field 3
// has two blanks before the 3.
const std::string reportText = " INPUT SCREEN ERROR: Letters in Numeric field ";

class InputScreenReading : public ::testing::Test {
 protected:
  void SetUp() override { StartReplayToolkit(); }
  void TearDown() override { UnloadReplayScript(); }
};

// Blanks are dropped wherever they stand, so "1 000" gives 1000 and "1E 5" gives 1e5, the form in
// which the parser stores 1E+5. Text that C's strtod would take, such as "0x10", "inf" or "nan",
// is still reported. The kind counts separately from the text: a TextField holding "12" gives 12
// and a report as well.
TEST_F(InputScreenReading, FieldValueReadsNumbersAndReportsTheRest) {
  struct Case {
    int16_t kind;
    std::string text;
    double value;
    bool reported;
    FieldReading reading = FieldReading::number;
  } cases[] = {
      {NumberField, "1 000", 1000, false},
      {NumberField, "- 5", -5, false},
      {NumberField, "0.02 ", 0.02, false},
      {NumberField, " +7", 7, false},
      {NumberField, "1E 5", 1e5, false},
      {NumberField, "2.5e-3", 0.0025, false},
      {NumberField, "5.", 5, false},
      {NumberField, ".5", 0.5, false},
      {NumberField, "   ", 0, true},
      {NumberField, "", 0, true},
      {NumberField, "12a", 0, true},
      {NumberField, ".", 0, true},
      {NumberField, "1e", 0, true},
      {NumberField, "--1", 0, true},
      {NumberField, "0x10", 0, true},
      {NumberField, "inf", 0, true},
      {NumberField, "nan", 0, true},
      {NumberField, "1e-400", 0, false},  // too small for a real: 0
      {TextField, "12", 12, true},
      {TextField, "ab", 0, true},
      {OptionButton, "T", 0, true},
      {Label, "3", 3, true},
  };
  for (const Case& c : cases) {
    InputScreen screen;
    // The header's row is the item count; at 3 it puts item 3 just inside the screen, so that its
    // kind and text decide the outcome, not its number.
    screen[0].row = 3;
    screen[3] = ScreenItem{1, 1, c.kind, c.text};
    messageLine.text.clear();
    int beeps = BeepsSounded();
    FieldReading reading;
    double value = FieldValue(screen, 3, reading);
    std::string what = "kind " + std::to_string(c.kind) + " \"" + c.text + "\"";
    EXPECT_DOUBLE_EQ(value, c.value) << what;
    EXPECT_EQ(messageLine.text, c.reported ? reportText + " 3 " : "") << what;
    EXPECT_EQ(BeepsSounded() - beeps, c.reported ? 1 : 0) << what;
    // The blanks are skipped for the reading only; the stored text must keep them, since it is
    // what the screen shows.
    EXPECT_EQ(screen[3].text, c.text) << what;
    EXPECT_EQ(reading, c.reported ? FieldReading::notNumber : FieldReading::number) << what;
  }
}

// Typed as many teachers write a decimal number; a comma is never a separator of thousands.
TEST_F(InputScreenReading, ADecimalCommaIsReadAsTheDecimalPoint) {
  struct {
    const char* text;
    double value;
    bool reported;
  } cases[] = {
      {"0,05", 0.05, false}, {"1,5", 1.5, false},    {",5", 0.5, false},
      {"5,", 5, false},      {"- 2,5", -2.5, false}, {"1,5e3", 1500, false},
      {"1 000,5", 1000.5, false}, {"1,000", 1, false},
      {",", 0, true},        {"1,2,3", 0, true},     {"1.5,2", 0, true},
      {"1,5,", 0, true},
  };
  for (const auto& c : cases) {
    InputScreen screen;
    screen[0].row = 2;
    screen[2] = ScreenItem{1, 1, NumberField, c.text};
    messageLine.text.clear();
    int beeps = BeepsSounded();
    FieldReading reading;
    EXPECT_DOUBLE_EQ(FieldValue(screen, 2, reading), c.value) << c.text;
    EXPECT_EQ(reading, c.reported ? FieldReading::notNumber : FieldReading::number) << c.text;
    EXPECT_EQ(messageLine.text, c.reported ? reportText + " 2 " : "") << c.text;
    EXPECT_EQ(BeepsSounded() - beeps, c.reported ? 1 : 0) << c.text;
    EXPECT_EQ(screen[2].text, c.text) << "the field keeps what was typed";
  }
}

// The largest double is about 1.8e308, so 2e308 is just beyond it. Overflow has its own reading
// and message and gives 0, not infinity; underflow, as with 1e-400 above, counts as a number.
TEST_F(InputScreenReading, ANumberTooLargeForARealIsReportedAsOutOfRange) {
  for (const char* text : {"1e400", "-1e400", "1E999", "2e308"}) {
    InputScreen screen;
    screen[0].row = 3;
    screen[3] = ScreenItem{1, 1, NumberField, text};
    int beeps = BeepsSounded();
    FieldReading reading;
    EXPECT_EQ(FieldValue(screen, 3, reading), 0) << text;
    EXPECT_EQ(reading, FieldReading::outOfRange) << text;
    EXPECT_EQ(messageLine.text, " INPUT SCREEN ERROR: Number out of range in field  3 ") << text;
    // All four texts leave the same message, so the beep is what shows that each call reported
    // anew.
    EXPECT_EQ(BeepsSounded() - beeps, 1) << text;
  }
}

TEST_F(InputScreenReading, TheReportNamesTheFieldInTwoCharacters) {
  struct Case {
    int number;
    std::string message;
  } cases[] = {{3, reportText + " 3 "}, {12, reportText + "12 "}, {50, reportText + "50 "}};
  for (const Case& c : cases) {
    InputScreen screen;
    screen[0].row = 50;
    // All fifty items are equally unreadable, so the messages can differ only by the field number
    // asked for.
    for (int i = 1; i <= 50; ++i) screen[i] = ScreenItem{1, 1, NumberField, "x"};
    EXPECT_EQ(FieldValue(screen, static_cast<int16_t>(c.number)), 0);
    EXPECT_EQ(messageLine.text, c.message);
  }
}

TEST_F(InputScreenReading, ANumberOutsideTheScreenIsReportedAndGivesZero) {
  InputScreen screen;
  screen[0] = ScreenItem{50, 0, 0, "12"};  // the header holds a number: still not a field
  // Every item would read as 7, so a 0 shows that no item was read in place of the one outside the
  // range.
  for (int i = 1; i <= 50; ++i) screen[i] = ScreenItem{1, 1, NumberField, "7"};
  struct Case {
    int number;
    // Two characters are the least width, not a limit: 0 is padded to " 0", while 32767, the
    // largest int16_t, appears in full.
    std::string shown;
  } cases[] = {{0, " 0"}, {51, "51"}, {-1, "-1"}, {32767, "32767"}};
  for (const Case& c : cases) {
    messageLine.text.clear();
    int beeps = BeepsSounded();
    EXPECT_EQ(FieldValue(screen, static_cast<int16_t>(c.number)), 0) << c.number;
    EXPECT_EQ(messageLine.text, reportText + c.shown + " ") << c.number;
    EXPECT_EQ(BeepsSounded() - beeps, 1) << c.number;
  }
}

// Each leaving key in turn, on a screen of one number field.
TEST_F(InputScreenReading, EscapePressedOnlyAfterEsc) {
  struct Case {
    std::string key;
    std::string name;
    bool escape;
  } cases[] = {{"Esc", "escape", true}, {"Enter", "return", false}, {"F1", "F1", false},
               {"F5", "F5", false},     {"F9", "F9", false},        {"F10", "F10", false},
               {"PgUp", "PgUp", false}, {"PgDn", "PgDn", false},    {"Home", "Home", false},
               {"End", "End", false}};
  std::string script;
  // One script holds a key for each case in the order of the table. Each RunInputScreen below
  // takes the next key, so the loop must run through the same table once, in the same order;
  // running out of input would end the process.
  for (const Case& c : cases) script += "key " + c.key + "\n";
  std::string dir = std::string(TEST_OUTPUT_DIR) + "/input_screen_reading";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(LoadReplayScriptText(script, dir, error)) << error;
  DefinitionLines[1] = "\"x\" 1+";
  InputScreen screen;
  ParseInputScreen(screen, 1);
  for (const Case& c : cases) {
    // The same screen is used again without parsing; each run overwrites the key name in
    // screen[0].text, which would otherwise still be that of the case before.
    RunInputScreen(screen);
    EXPECT_EQ(screen[0].text, c.name) << c.key;
    EXPECT_EQ(EscapePressed(screen), c.escape) << c.key;
  }
}

}  // namespace
