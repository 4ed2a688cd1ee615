/*
 * Runs the options screen with scripted keystrokes and checks where its items lie, what accepting,
 * refusing or leaving it does to the model, and what it says and beeps. The fixture puts the
 * defaults in the model and then builds the screen from them, in that order, since the value
 * fields take their texts from the model at building time. Show plays a script through the screen
 * and returns the beeps of that run, and ExpectOptions compares the model afterwards. The model,
 * optionsScreen and messageLine are shared state, so the table tests call SetUp again for each
 * case.
 */
#include "app/options_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "toolkit/input_screen_drawing.h"
#include "test_support.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"
#include "screen_script.h"

namespace {

// The seven model members the screen edits, in the order of its fields 1 to 7, so that a row such
// as {1, 2, 2, 2, 10, 2, 10} reads like the screen itself.
struct Options {
  int method, graphType, atom1, type1, atom2, type2, displayEvery;
};

// The braces fill Options by position, so the order here has to stay that of its members; all of
// them are int, and a swap would compile unnoticed.
Options ModelOptions() {
  return {model.method, model.graphType, model.atom1, model.type1,
          model.atom2,  model.type2,     model.displayEvery};
}

// Compares member by member with non-fatal checks, so that a failure names the option that differs
// and the remaining ones are still reported.
void ExpectOptions(const Options& expected) {
  const Options o = ModelOptions();
  EXPECT_EQ(o.method, expected.method);
  EXPECT_EQ(o.graphType, expected.graphType);
  EXPECT_EQ(o.atom1, expected.atom1);
  EXPECT_EQ(o.type1, expected.type1);
  EXPECT_EQ(o.atom2, expected.atom2);
  EXPECT_EQ(o.type2, expected.type2);
  EXPECT_EQ(o.displayEvery, expected.displayEvery);
}

// What SetDefaults leaves in the model. Tests in which the screen must store nothing compare
// against it, and the others change a copy or spell out the whole row.
const Options defaults = {1, 2, 2, 2, 10, 2, 10};

// The options as SetDefaults leaves them and the screen built from them.
class OptionsScreen : public DataEntryScreenTest {
 protected:
  void SetUp() override {
    DataEntryScreenTest::SetUp();
    SetDefaults();
    BuildOptionsScreen();
  }

  // Shows the screen once with the script's keys; the beeps it sounded.
  int Show(const std::string& script) {
    // LoadKeys hands back the beep count from before the screen runs; subtracting it leaves the
    // beeps of this visit alone, however many earlier visits sounded.
    const int before = LoadKeys(script);
    ShowOptionsScreen();
    return BeepsSounded() - before;
  }
};

TEST_F(OptionsScreen, TheFieldsLieWhereTheDefinitionPutsThem) {
  // Item 0 is a header whose row holds the number of items, here 7 + 27 = 34. The check is fatal
  // because the lists below index items up to that number.
  ASSERT_EQ(optionsScreen[0].row, 34);  // 7 fields, 27 labels
  // The fields, each initial content as wide as its field.
  ExpectItems(optionsScreen, {
                                 {1, NumberField, 5, 42, "1"},
                                 {2, NumberField, 10, 41, "2"},
                                 {3, NumberField, 12, 9, "2 "},
                                 {4, NumberField, 12, 19, "2"},
                                 {5, NumberField, 12, 37, "10 "},
                                 {6, NumberField, 12, 47, "2"},
                                 {7, NumberField, 16, 29, "10  "},
                             });
  // The pieces around the values, the label without a closing quote, and the choices written
  // beside the first ones: the types in the column of theirs.
  ExpectItems(optionsScreen, {
                                 {11, Label, 3, 33, "3.  Verlet"},
                                 {13, Label, 4, 33, "4.  Runge-Kutta"},
                                 {14, Label, 5, 6, "Enter the code for the one you want"},
                                 {16, Label, 8, 2, "   Select 1. Energy graph"},
                                 {17, Label, 8, 36, "3. Phase plots"},
                                 {18, Label, 8, 60, "1:  x vs. time"},
                                 {20, Label, 9, 36, "4. Normal modes"},
                                 {21, Label, 9, 60, "2:  y vs. time"},
                                 {22, Label, 10, 5, "Enter the code for the one you want"},
                                 {23, Label, 10, 44, "                3: vx vs. time"},
                                 {28, Label, 12, 42, "Type"},
                                 {29, Label, 12, 60, "5:  E vs. time"},
                                 {30, Label, 13, 60, "6: E/E0-1 vs. time"},
                                 {33, Label, 16, 14, "Display every "},
                                 {34, Label, 16, 35, "steps"},
                             });
}

TEST_F(OptionsScreen, TheValueFieldsStartFromTheOptionsInForceWhenBuilt) {
  model.method = 2;
  model.graphType = 1;
  model.displayEvery = 5;
  // SetUp built the screen from the defaults, so it has to be built again for the changed model to
  // show. A display rate of 5 gives a field of three characters where 10 gave four, which moves
  // what follows it from column 35 to 34 while the field itself stays at 29.
  BuildOptionsScreen();
  EXPECT_EQ(optionsScreen[1].text, "2");
  EXPECT_EQ(optionsScreen[2].text, "1");
  EXPECT_EQ(optionsScreen[7].text, "5  ");
  EXPECT_EQ(optionsScreen[7].col, 29);
  EXPECT_EQ(optionsScreen[34].col, 34);  // "steps" moves with the narrower field
}

TEST_F(OptionsScreen, AcceptingUnchangedStoresTheDefaults) {
  // The screen already holds the default texts from SetUp. Emptying the model now means that the
  // values found afterwards can have come from those texts alone and not from SetDefaults.
  model = {};
  // The dump is taken before Enter, while the prompt is still up; by the time Show returns the
  // message line is empty, so the prompt could not be read there.
  EXPECT_EQ(Show("dump shown.json\nkey Enter\n"), 0);
  EXPECT_EQ(DumpField("shown.json", "message"), "\"Press <ENTER> to accept data\"");
  ExpectOptions(defaults);
  EXPECT_EQ(messageLine.text, "");
}

// Up on the first field wraps round to field 7, the display rate, and Tab n goes n fields on from
// the first. Rounding takes a half to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4, and
// 9e9 is held at 32767, the largest 16-bit value.
TEST_F(OptionsScreen, AcceptedValuesAreRoundedHalvesToEvenAndClampedTo16Bits) {
  struct {
    const char* what;
    const char* script;
    Options expected;
  } cases[] = {
      {"Half Step", "text 2\nkey Enter\n", {2, 2, 2, 2, 10, 2, 10}},
      {"energy graph", "key Tab\ntext 1\nkey Enter\n", {1, 1, 2, 2, 10, 2, 10}},
      {"display rate 2.4", "key Up\ntext 2.4\nkey Enter\n", {1, 2, 2, 2, 10, 2, 2}},
      {"display rate 2.6", "key Up\ntext 2.6\nkey Enter\n", {1, 2, 2, 2, 10, 2, 3}},
      {"display rate 2.5", "key Up\ntext 2.5\nkey Enter\n", {1, 2, 2, 2, 10, 2, 2}},
      {"display rate 3.5", "key Up\ntext 3.5\nkey Enter\n", {1, 2, 2, 2, 10, 2, 4}},
      // The first position only: the 0 and the blanks after it stay.
      {"5 over the display rate", "key Up\ntext 5\nkey Enter\n", {1, 2, 2, 2, 10, 2, 50}},
      {"atom beyond N", "key Tab 2\ntext 60\nkey Enter\n", {1, 2, 60, 2, 10, 2, 10}},
      {"atom 0", "key Tab 4\ntext 0  \nkey Enter\n", {1, 2, 2, 2, 0, 2, 10}},
      {"types 1 and 4", "key Tab 3\ntext 1\nkey Tab\ntext 4\nkey Enter\n",
       {1, 2, 2, 1, 10, 4, 10}},
      {"above the 16-bit range", "key Tab 4\ntext 9e9\nkey Enter\n",
       {1, 2, 2, 2, 32767, 2, 10}},
      {"below the 16-bit range", "key Tab 2\ntext -9\nkey Enter\n", {1, 2, -9, 2, 10, 2, 10}},
      {"a large display rate", "key Up\ntext 9e9\nkey Enter\n", {1, 2, 2, 2, 10, 2, 32767}},
      {"F1 accepts", "text 2\nkey F1\n", {2, 2, 2, 2, 10, 2, 10}},
      {"PgDn accepts", "text 2\nkey PgDn\n", {2, 2, 2, 2, 10, 2, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The model and the typed texts outlive a case, so each one starts from a new SetUp. Together
    // with the calls gtest makes itself, SetUp runs twice in a row before the first case and
    // TearDown twice after the last, and both have to bear that.
    SetUp();
    EXPECT_EQ(Show(c.script), 0);
    ExpectOptions(c.expected);
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

TEST_F(OptionsScreen, ALetterInTheFirstAtomFieldIsReportedAsFieldThreeAndStoredAsZero) {
  // Two Tabs lead from field 1 to field 3. An atom number is not refused for holding a letter: the
  // one beep reports it, 0 is stored, and the other six options keep their defaults.
  EXPECT_EQ(Show("key Tab 2\ntext x\nkey Enter\n"), 1);
  Options expected = defaults;
  expected.atom1 = 0;
  ExpectOptions(expected);
  EXPECT_EQ(optionsScreen[3].text, "x ");
  EXPECT_EQ(messageLine.text, "");
  // The screen as it was left reads as it did at the acceptance.
  int before = BeepsSounded();
  // The message line is already empty when Show returns, so the wording of the report is checked
  // by reading field 3 again directly: the text left there, an x and a blank, gives 0, one beep
  // and the message.
  EXPECT_EQ(FieldValue(optionsScreen, 3), 0);
  EXPECT_EQ(messageLine.text, " INPUT SCREEN ERROR: Letters in Numeric field  3 ");
  EXPECT_EQ(BeepsSounded() - before, 1);
}

TEST_F(OptionsScreen, EscStoresNothingAndTheTypedTextsStayForTheNextVisit) {
  // A field of one character passes the cursor on once it is filled, so the second text lands in
  // field 2 without a Tab.
  EXPECT_EQ(Show("text 2\ntext 1\nkey Esc\n"), 0);
  ExpectOptions(defaults);
  EXPECT_EQ(optionsScreen[1].text, "2");
  EXPECT_EQ(optionsScreen[2].text, "1");
  EXPECT_EQ(messageLine.text, "");
  // Show does not rebuild the screen, so a bare Enter now accepts the texts typed before Esc:
  // method 2 and graph type 1 reach the model one visit late.
  Show("key Enter\n");
  Options expected = defaults;
  expected.method = 2;
  expected.graphType = 1;
  ExpectOptions(expected);
}

TEST_F(OptionsScreen, TypesTheRunDisplayCannotShowAreRefusedAndTheScreenShownAgain) {
  const char* const first = "The first Type must be 1, 2, 3, 4, 5 or 6";
  const char* const second = "The second Type must be 1, 2, 3, 4, 5 or 6";
  struct {
    const char* what;
    const char* keys;  // before the first Enter
    // One beep for each refused value, and one more when the text itself does not read as a
    // number: a blank or a letter gives 2, a plain 7 gives 1, and two bad types give 2.
    int beeps;
    const char* message;
    int field;
    const char* typed;
  } cases[] = {
      {"first type 7", "key Tab 2\ntext 7\n", 1, first, 4, "7"},
      {"first type 0", "key Tab 2\ntext 0\n", 1, first, 4, "0"},
      {"blank first type", "key Tab 2\ntext  \n", 2, first, 4, " "},
      {"letter in the second type", "key Tab 4\ntext y\n", 2, second, 6, "y"},
      {"second type 9", "key Tab 4\ntext 9\n", 1, second, 6, "9"},
      // Each bad value in the order of reading, the first one staying in view.
      {"both types", "key Tab 2\ntext 7\nkey Tab\ntext 8\n", 2, first, 4, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // A good method typed along with the bad type is not stored either; the cursor then
    // stands on field 2.
    EXPECT_EQ(Show(std::string("text 2\n") + c.keys + "key Enter\ndump again.json\nkey Esc\n"),
              c.beeps);
    EXPECT_EQ(DumpField("again.json", "message"), std::string("\"") + c.message + "\"");
    ExpectOptions(defaults);
    // Field 1 still reads 2 although the model kept method 1: a refusal stores none of the values
    // but leaves the typed texts to be corrected.
    EXPECT_EQ(optionsScreen[1].text, "2");
    EXPECT_EQ(optionsScreen[c.field].text, c.typed);
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

// Typing overwrites position by position, so texts for the four-character display rate are padded
// to its full width; a bare 0 over the 10 would leave 00 in the field. In the last case the 5
// fills field 2 and moves the cursor to field 3, from where four Tabs reach field 7.
TEST_F(OptionsScreen, CodesAndRatesTheRunCannotUseAreRefusedLikeTheTypes) {
  struct {
    const char* what;
    const char* keys;  // from the method field, before the first Enter
    int beeps;
    const char* message;
    int field;
    const char* typed;
  } cases[] = {
      {"method 5", "text 5\n", 1, "The method must be 1, 2, 3 or 4", 1, "5"},
      {"method 0", "text 0\n", 1, "The method must be 1, 2, 3 or 4", 1, "0"},
      {"letter in the method", "text x\n", 2, "The method must be 1, 2, 3 or 4", 1, "x"},
      {"graph type 5", "key Tab\ntext 5\n", 1, "The graph type must be 1, 2, 3 or 4", 2, "5"},
      {"graph type 0", "key Tab\ntext 0\n", 1, "The graph type must be 1, 2, 3 or 4", 2, "0"},
      {"display rate 0", "key Up\ntext 0   \n", 1, "Display every must be at least 1", 7, "0   "},
      {"negative display rate", "key Up\ntext -3  \n", 1, "Display every must be at least 1", 7,
       "-3  "},
      {"below the 16-bit range", "key Up\ntext -9e9\n", 1, "Display every must be at least 1",
       7, "-9e9"},
      // The first refused value stays in view.
      {"method and graph type", "text 5\ntext 5\n", 2, "The method must be 1, 2, 3 or 4", 2,
       "5"},
      {"graph type and display rate", "key Tab\ntext 5\nkey Tab 4\ntext 0   \n", 2,
       "The graph type must be 1, 2, 3 or 4", 7, "0   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    EXPECT_EQ(Show(std::string(c.keys) + "key Enter\ndump again.json\nkey Esc\n"), c.beeps);
    EXPECT_EQ(DumpField("again.json", "message"), std::string("\"") + c.message + "\"");
    ExpectOptions(defaults);
    EXPECT_EQ(optionsScreen[c.field].text, c.typed);
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

TEST_F(OptionsScreen, ARefusedTypeCorrectedOnTheScreenShownAgainIsAccepted) {
  // The screen shown again starts with the cursor on field 1, so the same three Tabs lead back to
  // field 4. The single beep belongs to the refused 7; the 3 that replaces it passes silently.
  EXPECT_EQ(Show("key Tab 3\ntext 7\nkey Enter\nkey Tab 3\ntext 3\nkey Enter\n"), 1);
  Options expected = defaults;
  expected.type1 = 3;
  ExpectOptions(expected);
  EXPECT_EQ(messageLine.text, "");
}

// Every method, graph type and quantity the screen now offers is taken as typed.
TEST_F(OptionsScreen, TheNewMethodsGraphTypesAndQuantitiesAreAccepted) {
  // In the third case Tab reaches field 2, the 4 moves the cursor on to 3, Tab goes to 4, the 5
  // moves it to 5, and Tab goes to 6 for the last type.
  struct {
    const char* keys;
    Options expected;
  } cases[] = {
      {"text 3\n", {3, 2, 2, 2, 10, 2, 10}},
      // A field of one character, once typed, hands the cursor on to the next.
      {"text 4\ntext 3\n", {4, 3, 2, 2, 10, 2, 10}},
      {"key Tab\ntext 4\nkey Tab\ntext 5\nkey Tab\ntext 6\n", {1, 4, 2, 5, 10, 6, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    EXPECT_EQ(Show(std::string(c.keys) + "key Enter\n"), 0);
    ExpectOptions(c.expected);
    TearDown();
  }
}

// The screen as it was before methods 3 and 4, graph types 3 and 4 and types 5 and 6 were
// written into it, drawn beside the screen as it is: every pixel that differs lies in the text
// of one of the new choices, and each of them shows.
TEST_F(OptionsScreen, TheNewChoicesStandInBlankSpaceAndAllElseStaysWhereItWas) {
  // In this notation quoted text is a label, a bare number is a value field, and each plus sign
  // after it widens the field by a blank. The numbers are the defaults, so the value fields of
  // both screens show the same and cannot add differing pixels.
  const char* const formerLines[] = {
      R"|("BRISENTA:          OPTIONS")|",
      R"|("A.  You may vary the integration algorithm to one of the following:")|",
      R"|("           1.  Euler")|",
      R"|("           2.  Half Step")|",
      R"|(    "Enter the code for the one you want"1)|",
      "",
      R"|("B. You may select type of graph to plot:                        TYPES")|",
      R"|("   Select 1. Energy graph                                 1:  x vs. time)|",
      R"|("          2. Time dependencies:                           2:  y vs. time")|",
      R"|(   "Enter the code for the one you want"2 "                3: vx vs. time")|",
      R"|("                                                          4: vy vs. time")|",
      R"|("Atom #"2+ "Type" 2         "Atom #"10+ "Type"2)|",
      "",
      R"|("C.  You may vary the speed at which the graphs are plotted.")|",
      R"|(    "Enter a positive integer(the units are arbitrary).")|",
      R"|(            "Display every "10++ "steps")|",
  };
  StartReplayToolkit();
  // Both screens go through the same port, prompt and cleared background, so that a difference
  // between the two pictures can come from the screen definitions alone.
  auto drawn = [](const InputScreen& screen) {
    ClearScreen();
    DefineInputPort(0, 1, 0, 0.92);
    PutMessage("Press <ENTER> to accept data");
    DrawInputScreen(screen);
    return WholeScreen();
  };
  InputScreen former;
  // DefinitionLines is filled from index 1, so line i goes to i + 1, and ParseInputScreen is told
  // the count, 16.
  for (int i = 0; i < 16; ++i) DefinitionLines[i + 1] = formerLines[i];
  ParseInputScreen(former, 16);
  const std::string before = drawn(former);
  BuildOptionsScreen();
  const std::string after = drawn(optionsScreen);
  // The text cells of each new label, in screen pixels.
  struct Cells {
    int item, left, top, right, bottom;
  };
  std::vector<Cells> added;
  // The item numbers of the six added labels, the same as in the layout test above; they shift if
  // an item is inserted before them.
  for (int item : {11, 13, 17, 20, 29, 30}) {
    const ScreenItem& label = optionsScreen[item];
    // Finds the top left pixel of the label from its column and row within the input port. A
    // character takes 8 by 8 pixels and the bounds are inclusive, so a label of 10 characters
    // spans left to left + 79.
    const int left = inputPortRect.left + Round((label.col - 0.6) * settings.charWidth);
    const int top = inputPortRect.top + Round((label.row - 0.6) * settings.rowHeight);
    added.push_back({item, left, top, left + static_cast<int>(label.text.size()) * 8 - 1, top + 7});
  }
  std::vector<int> lit(added.size(), 0);
  ASSERT_EQ(before.size(), after.size());
  int outside = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    // WholeScreen writes 640 characters and a separator for each row, hence the stride of 641. The
    // separators are equal in both strings, so the comparison above has already passed over them.
    const int x = static_cast<int>(i % 641), y = static_cast<int>(i / 641);
    bool inside = false;
    for (size_t a = 0; a < added.size(); ++a) {
      if (x < added[a].left || x > added[a].right || y < added[a].top || y > added[a].bottom)
        continue;
      inside = true;
      ++lit[a];
    }
    if (!inside) ++outside;
  }
  EXPECT_EQ(outside, 0);
  // Without this check a label that was missing altogether would go unnoticed, as it would leave
  // no differing pixel outside the boxes either.
  for (size_t a = 0; a < added.size(); ++a) EXPECT_GT(lit[a], 0) << "item " << added[a].item;
  ExpectScreenMatchesReference("options_screen");
}

// At dt 0.45 the fastest mode of the first string, 4.885 rad/s, is past Verlet's limit of 2
// and short of Runge-Kutta's 2.828; the half step has no limit to state. Accepting Verlet says
// so until a key, and keeps it.
TEST_F(OptionsScreen, AMethodWhoseLimitTheTimeStepPassesIsSaidAndKept) {
  struct {
    const char* method;
    const char* message;
  } cases[] = {
      {"3", "Unstable: omega_max*dt = 2.198 is at or past Verlet's limit 2.000"},
      {"4", ""},
      {"2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    SetUp();
    DeriveSpacing();
    model.dt = 0.45;
    // An empty message stands for a method that is accepted without a notice. The script then
    // carries no key to dismiss one, and the lookup in the dump has to come back as missing.
    const bool said = c.message[0] != '\0';
    EXPECT_EQ(Show(std::string("text ") + c.method + "\nkey Enter\ndump after.json\n" +
                   (said ? "key x\n" : "")),
              0);
    EXPECT_EQ(DumpField("after.json", "message"),
              said ? std::string("\"") + c.message + "\"" : std::string("<missing>"));
    EXPECT_EQ(model.method, std::atoi(c.method));
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

}  // namespace
