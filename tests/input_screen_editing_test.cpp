#include "toolkit/input_screen_editing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/graphics_startup.h"
#include "platform/png_image.h"
#include "platform/replay/replay.h"
#include "png_reading.h"
#include "test_support.h"
#include "toolkit/input_screen_drawing.h"
#include "toolkit/keyboard_mouse.h"

namespace {

const std::filesystem::path outputDir =
    std::filesystem::path(TEST_OUTPUT_DIR) / "input_screen_editing";

// Five fields on rows 1 and 3, the InputPort below the top band (its top edge at screen row
// 28), so the cell of column c, row r is hit by the mouse at x 8 (c - 1) to 8 c - 1 and
// y 30 + 20 (r - 1) to 49 + 20 (r - 1):
//   field 1 TextField "abc" column 5, field 2 NumberField "12 " column 13, field 3
//   OptionButton "T" column 21 (all row 1); field 4 NumberField "0.02 " column 5, field 5
//   NumberField "20 " column 15 (row 3).
const std::vector<std::string> editLines = {
    "\"A\" abc \"B\" 12+ \"C\" #t",
    "",
    "\"D\" 0.02+ \"E\" 20+",
};

InputScreen ParseLines(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) DefinitionLines[i + 1] = lines[i];
  InputScreen screen;
  ParseInputScreen(screen, static_cast<int16_t>(lines.size()));
  return screen;
}

// A field's text after editing, where it differs from what the definition gave it.
struct FieldText {
  int field;
  std::string text;
};

// After RunInputScreen on editLines: the five fields as the definition gave them but for the
// changed ones, the leaving key's name and the field it was pressed in, and the item count
// (five fields and five labels) untouched.
void ExpectLeft(const InputScreen& screen, const std::vector<FieldText>& changed,
                const std::string& key, int field, const std::string& what) {
  std::string expected[5] = {"abc", "12 ", "T", "0.02 ", "20 "};
  for (const FieldText& f : changed) expected[f.field - 1] = f.text;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(screen[i + 1].text, expected[i]) << what << ", field " << i + 1;
  EXPECT_EQ(screen[0].text, key) << what;
  EXPECT_EQ(screen[0].kind, field) << what;
  EXPECT_EQ(screen[0].row, 10) << what;
}

class InputScreenEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayToolkit();
    DefineInputPort(0, 1, 0, 0.92);
    std::filesystem::create_directories(outputDir);
  }
  void TearDown() override { UnloadReplayScript(); }

  // Every script ends with the key that leaves: running out of input ends the process.
  void Run(InputScreen& screen, const std::string& script) {
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script, outputDir.string(), error)) << error;
    MouseReset();
    RunInputScreen(screen);
  }
};

TEST_F(InputScreenEditing, KeysAndClicksEditTheFields) {
  struct Case {
    std::string what;
    std::string script;
    std::vector<FieldText> changed;
    int field;  // the field the leaving key was pressed in
    std::string key = "return";
  } cases[] = {
      {"overtyping moves on at the last position",
       "text xyz\ntext 9\nkey Enter",
       {{1, "xyz"}, {2, "92 "}},
       2},
      {"Right at the end moves on", "key Right 3\ntext 5\nkey Enter", {{2, "52 "}}, 2},
      {"Tab anywhere moves on", "key Right\nkey Tab\ntext 7\nkey Enter", {{2, "72 "}}, 2},
      {"Left at the first position of field 1 wraps",
       "key Left\ntext 9\nkey Enter",
       {{5, "90 "}},
       5},
      {"Backspace at the first position of field 1 wraps",
       "key Backspace\ntext 9\nkey Enter",
       {{5, "90 "}},
       5},
      {"Left at the first position goes back",
       "key Tab\nkey Left\ntext q\nkey Enter",
       {{1, "qbc"}},
       1},
      {"Shift+Tab goes back from inside a field",
       "key Tab\nkey Right\nkey ShiftTab\ntext q\nkey Enter",
       {{1, "qbc"}},
       1},
      {"Backspace removes the character before the cursor",
       "key Down\nkey Right 2\nkey Backspace\ntext 7\nkey Enter",
       {{4, "072  "}},
       4},
      {"Del on 20", "key Left\nkey Del\nkey Enter", {{5, "0  "}}, 5},
      {"Ins on 20", "key Left\nkey Ins\nkey Enter", {{5, " 20"}}, 5},
      {"Del in the middle", "key Down\nkey Right\nkey Del\nkey Enter", {{4, "002  "}}, 4},
      {"Up from the first field goes to the last", "key Up\ntext 9\nkey Enter", {{5, "90 "}}, 5},
      {"Down from the last field goes to field 1",
       "key Left\nkey Down\ntext q\nkey Enter",
       {{1, "qbc"}},
       1},
      {"Up lands on the last field of the row above", "key Left\nkey Up\nkey Enter", {}, 3},
      {"a printable key toggles a button and moves on",
       "key Tab 2\ntext a\nkey Enter",
       {{3, "F"}},
       4},
      {"a click toggles a button and stays", "click 162 40\nkey Enter", {{3, "F"}}, 3},
      {"two clicks toggle it back", "click 162 40\nclick 166 49\nkey Enter", {}, 3},
      {"a click puts the cursor on the character",
       "click 106 35\ntext 7\nkey Enter",
       {{2, "17 "}},
       2},
      {"a click on a later row", "click 50 75\ntext 9\nkey Enter", {{4, "0.92 "}}, 4},
      {"clicks on a label and beside do nothing",
       "click 74 35\nclick 600 300\ntext z\nkey Enter",
       {{1, "zbc"}},
       1},
      {"a click just right of a field misses",
       "click 64 35\ntext z\nkey Enter",
       {{1, "zbc"}},
       1},
      {"Del on a button blanks it", "key Tab 2\nkey Del\nkey Enter", {{3, " "}}, 3},
      {"Ins on a button blanks it", "key Tab 2\nkey Ins\nkey Enter", {{3, " "}}, 3},
      {"a blanked button is set by a key", "key Tab 2\nkey Del\ntext x\nkey Enter", {}, 4},
      {"Backspace on a button goes back",
       "key Tab 2\nkey Backspace\ntext 5\nkey Enter",
       {{2, "52 "}},
       2},
      {"~ is ignored", "text ~\nkey Enter", {}, 1},
      {"Esc keeps what was typed", "text xy\nkey Esc", {{1, "xyc"}}, 1, "escape"},
  };
  for (const Case& c : cases) {
    InputScreen screen = ParseLines(editLines);
    Run(screen, c.script);
    ExpectLeft(screen, c.changed, c.key, c.field, c.what);
    UnloadReplayScript();
  }
}

TEST_F(InputScreenEditing, LeavingKeysAreNamedWithTheFieldTheyWerePressedIn) {
  struct Case {
    std::string script;
    std::string key;
    int field;
  } cases[] = {
      {"key Tab\nkey Home", "Home", 2},
      {"key Down\nkey Right 4\nkey End", "End", 4},
      {"key F3", "F3", 1},
      {"key Tab 2\nkey F10", "F10", 3},
      {"key PgDn", "PgDn", 1},
      {"key PgUp", "PgUp", 1},
  };
  for (const Case& c : cases) {
    InputScreen screen = ParseLines(editLines);
    Run(screen, c.script);
    ExpectLeft(screen, {}, c.key, c.field, c.script);
    UnloadReplayScript();
  }
}

TEST_F(InputScreenEditing, AButtonNeitherTrueNorFalseBecomesTrue) {
  struct Case {
    std::string script;
    int field;
  } cases[] = {{"key Tab 2\ntext F\nkey Enter", 4}, {"click 162 40\nkey Enter", 3}};
  for (const Case& c : cases) {
    InputScreen screen = ParseLines(editLines);
    screen[3].text = "?";
    Run(screen, c.script);
    EXPECT_EQ(screen[3].text, "T") << c.script;
    EXPECT_EQ(screen[0].kind, c.field) << c.script;
    UnloadReplayScript();
  }
}

// The screen shows what the fields hold when it is left, the cursor gone.
TEST_F(InputScreenEditing, TheScreenShowsTheEditedFields) {
  InputScreen screen = ParseLines(editLines);
  Run(screen, "text xyz\nkey Tab\nkey Space\nkey Down\nkey Del\nkey Enter");
  std::string edited = WholeScreen();
  UnloadReplayScript();
  InputScreen expected = ParseLines(editLines);
  expected[1].text = "yz ";  // Down from row 3 comes round to row 1
  expected[3].text = "F";
  DrawInputScreen(expected);
  EXPECT_TRUE(SameScreen(edited, WholeScreen()));
}

TEST_F(InputScreenEditing, DegenerateScreensDoNotHang) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::string script;
    std::vector<std::string> fields;
    std::string key;
    int field;
  } cases[] = {
      {"no items", {}, "text x", {}, "return", 0},
      {"labels only, Esc", {"\"Help\""}, "key Esc", {}, "escape", 0},
      {"labels only, a function key", {"\"Help\""}, "key F2", {}, "return", 0},
      {"only an empty button", {"\"a\" #"}, "key Enter", {""}, "return", 0},
      {"an empty field is passed over",
       {"1 # 2"},
       "text 5\ntext 6\nkey Enter",
       {"5", "", "6"},
       "return",
       1},
      {"Down on one row stays",
       {"1 2 3"},
       "key Down\ntext 9\nkey Enter",
       {"9", "2", "3"},
       "return",
       2},
      {"Up on one row stays",
       {"12 3"},
       "key Right\nkey Up\ntext 9\nkey Enter",
       {"92", "3"},
       "return",
       1},
      {"Down with one field", {"\"x\" 12"}, "key Down\nkey Down\nkey Enter", {"12"}, "return", 1},
  };
  for (const Case& c : cases) {
    InputScreen screen = ParseLines(c.lines);
    Run(screen, c.script);
    for (size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(screen[i + 1].text, c.fields[i]) << c.what << ", field " << i + 1;
    EXPECT_EQ(screen[0].text, c.key) << c.what;
    EXPECT_EQ(screen[0].kind, c.field) << c.what;
    UnloadReplayScript();
  }
}

// The cell under the cursor turns inverted once the wait has counted more than blinkPeriod
// rounds, and back after as many again. A round polls the keyboard and, with a mouse, the
// mouse too. Field 1's first cell: its box starts at screen pixel (34, 29), clear of its text.
TEST_F(InputScreenEditing, TheCursorBlinksByCountingPollingRounds) {
  struct Case {
    bool mouse;
    int pollsPerRound;
  } cases[] = {{true, 2}, {false, 1}};
  for (const Case& c : cases) {
    settings.blinkPeriod = 5;
    int blink = 6 * c.pollsPerRound;  // the polls of the round that draws
    std::string script = c.mouse ? "" : "nomouse\n";
    script += "idle " + std::to_string(blink - 1) + "\nsnap before.png\n";
    script += "idle 1\nsnap shown.png\n";
    script += "idle " + std::to_string(blink - 1) + "\nsnap still.png\n";
    script += "idle 1\nsnap hidden.png\nkey Enter\n";
    InputScreen screen = ParseLines(editLines);
    Run(screen, script);
    const char* snaps[] = {"before.png", "shown.png", "still.png", "hidden.png"};
    const int expected[] = {0, 15, 15, 0};
    for (int i = 0; i < 4; ++i) {
      IndexedImage image;
      std::string error;
      ASSERT_TRUE(ReadIndexedPng((outputDir / snaps[i]).string(), image, error)) << error;
      EXPECT_EQ(image.pixels[29 * 640 + 34], expected[i])
          << snaps[i] << (c.mouse ? "" : " without a mouse");
      EXPECT_EQ(image.pixels[29 * 640 + 42], expected[i])
          << snaps[i] << (c.mouse ? "" : " without a mouse");
      EXPECT_EQ(image.pixels[29 * 640 + 43], 0) << snaps[i] << ": the next cell";
    }
    // Left, the cell is drawn in its normal kind.
    EXPECT_EQ(PixelRows(34, 29, 34, 29), "0");
    UnloadReplayScript();
  }
}

}  // namespace
