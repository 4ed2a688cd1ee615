/*
 * Plays scripts of keys to the extras screen and checks what reaches the shared model, the message
 * line and the beep count. SetUp gives the model its defaults before it builds the screen, since
 * the fields take their first texts from them. Show runs one visit and returns the beeps of that
 * visit alone.
 */
#include "app/extras_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "app/option_codes.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "screen_script.h"
#include "test_support.h"
#include "toolkit/input_screen_drawing.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

namespace {

// The defaults and the screen built from them, N 20 at the data screen's first values.
class ExtrasScreen : public DataEntryScreenTest {
 protected:
  void SetUp() override {
    DataEntryScreenTest::SetUp();
    // The model outlives each test, so it is emptied first; values stored by an accepted visit
    // would otherwise carry over.
    model = {};
    SetDefaults();
    model.harmonic = 1;
    DeriveSpacing();
    StartingShape();
    BuildExtrasScreen();
  }

  int Show(const std::string& script) {
    const int before = LoadKeys(script);
    ShowExtrasScreen();
    return BeepsSounded() - before;
  }

  static void ExpectDefaults() {
    EXPECT_EQ(model.shape, shapeStandingWave);
    EXPECT_EQ(model.p, 5);
    EXPECT_EQ(model.w, 2);
    EXPECT_EQ(model.gamma, 0);
    EXPECT_EQ(model.driveAmplitude, 0);
    EXPECT_EQ(model.driveFrequency, 0);
    EXPECT_FALSE(model.sound);
  }
};

TEST_F(ExtrasScreen, TheFieldsInReadingOrderStartFromTheDefaults) {
  // Item 0 is a header whose row holds the item count, so this stops the test before missing items
  // are read.
  ASSERT_GE(extrasScreen[0].row, 7);
  ExpectItems(extrasScreen, {
                                {1, NumberField, 5, 42, "1"},
                                {2, NumberField, 6, 23, "5 "},
                                {3, NumberField, 6, 60, "2  "},
                                {4, NumberField, 9, 22, "0   "},
                                {5, NumberField, 12, 20, "0   "},
                                {6, NumberField, 12, 49, "0   "},
                                {7, OptionButton, 15, 16, "F"},
                            });
}

TEST_F(ExtrasScreen, AcceptingStoresEveryValueAndPutsTheStringIntoItsShape) {
  model.time = 3;  // a run went on
  // Each text line fills a field and moves on to the next, so seven of them cover fields 1 to 7
  // without a Tab.
  EXPECT_EQ(Show("dump shown.json\ntext 3\ntext 12\ntext 1.5\ntext 0.05\ntext 0.20\ntext 0.25\n"
                 "text x\nkey Enter\n"),
            0);
  EXPECT_EQ(DumpField("shown.json", "message"), std::string("\"") + extrasPrompt + "\"");
  EXPECT_EQ(model.shape, shapePulse);
  EXPECT_EQ(model.p, 12);
  EXPECT_EQ(model.w, 1.5);
  EXPECT_EQ(model.gamma, 0.05);
  EXPECT_EQ(model.driveAmplitude, 0.2);
  EXPECT_EQ(model.driveFrequency, 0.25);
  EXPECT_TRUE(model.sound);
  EXPECT_EQ(model.time, 0);
  // The pulse peaks at mass p, here 12; a string left in its old shape would fail.
  EXPECT_EQ(model.y[12], model.amplitude);
  EXPECT_EQ(messageLine.text, "");
}

TEST_F(ExtrasScreen, EscStoresNothing) {
  EXPECT_EQ(Show("text 2\nkey Esc\n"), 0);
  ExpectDefaults();
  EXPECT_EQ(extrasScreen[1].text, "2");  // kept for the next visit
}

TEST_F(ExtrasScreen, ValuesOutOfRangeAreRefusedAndTheScreenShownAgain) {
  struct {
    const char* what;
    // The cursor starts in field 1, so "key Tab 2" reaches the width in field 3. In the last row,
    // text 9 moves on to field 2 and four Tabs reach field 6.
    const char* keys;  // from the shape field, before the first Enter
    int beeps;
    const char* message;
  } cases[] = {
      {"shape 5", "text 5\n", 1, "The starting shape must be 1, 2, 3 or 4"},
      {"shape 0", "text 0\n", 1, "The starting shape must be 1, 2, 3 or 4"},
      {"mass 0", "key Tab\ntext 0\n", 1, "The mass p must be from 1 to 20"},
      {"mass 21", "key Tab\ntext 21\n", 1, "The mass p must be from 1 to 20"},
      {"width 0", "key Tab 2\ntext 0\n", 1, "The width w must be positive"},
      {"negative width", "key Tab 2\ntext -1\n", 1, "The width w must be positive"},
      {"negative damping", "key Tab 3\ntext -0.1\n", 1, "The damping gamma must be 0 or more"},
      {"negative drive", "key Tab 4\ntext -1\n", 1, "The drive amplitude A must be 0 or more"},
      {"negative frequency", "key Tab 5\ntext -2\n", 1,
       "The drive frequency f must be 0 or more"},
      // The first refused value stays in view.
      {"shape and frequency", "text 9\nkey Tab 4\ntext -2\n", 2,
       "The starting shape must be 1, 2, 3 or 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Typed texts stay in extrasScreen after Esc, so each case builds it anew; otherwise shape 5
    // would be refused again in the mass cases.
    SetUp();
    // After the refused Enter the same visit goes on reading keys, so the dump catches the message
    // and Esc is needed to leave.
    EXPECT_EQ(Show(std::string(c.keys) + "key Enter\ndump again.json\nkey Esc\n"), c.beeps);
    EXPECT_EQ(DumpField("again.json", "message"), std::string("\"") + c.message + "\"");
    ExpectDefaults();
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

TEST_F(ExtrasScreen, AsAPersonSeesIt) {
  ClearScreen();
  DefineInputPort(0, 1, 0, 0.92);
  PutMessage(extrasPrompt);
  DrawInputScreen(extrasScreen);
  ExpectScreenMatchesReference("extras_screen");
}

}  // namespace
