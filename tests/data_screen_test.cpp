#include "app/data_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "app/string_model.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"
#include "screen_script.h"

namespace {

const std::string prompt = "Press <ENTER> to accept data";

// The model as the program holds it before the data screen was ever accepted, and a freshly
// built screen.
class DataScreen : public DataEntryScreenTest {
 protected:
  void SetUp() override {
    DataEntryScreenTest::SetUp();
    SetDefaults();
    DeriveSpacing();
    model.harmonic = 1;
    StartingShape();
    BuildDataScreen();
  }

  // Shows the screen once with the script's keys; the beeps it sounded.
  int Show(const std::string& script) {
    const int before = LoadKeys(script);
    ShowDataScreen();
    return BeepsSounded() - before;
  }
};

TEST_F(DataScreen, TheFieldsLieWhereTheDefinitionPutsThem) {
  ASSERT_EQ(dataScreen[0].row, 25);  // 7 fields, 18 labels
  // The fields, each initial content as wide as its field.
  ExpectItems(dataScreen, {
                              {1, NumberField, 3, 32, "20 "},
                              {2, NumberField, 4, 32, "0.02 "},
                              {3, NumberField, 6, 24, "0.2 "},
                              {4, NumberField, 7, 24, "1.2 "},
                              {5, NumberField, 8, 24, "0    "},
                              {6, NumberField, 12, 21, "1.5  "},
                              {7, NumberField, 13, 21, "1 "},
                          });
  // A few labels: the cap written from maxMasses, and the label without a closing quote.
  ExpectItems(dataScreen, {
                              {8, Label, 1, 2, "BRISENTA"},
                              {10, Label, 3, 10, "Number of masses N ="},
                              {11, Label, 3, 37, "N <= 50"},
                              {14, Label, 6, 2, "         Masses  m = "},
                              {19, Label, 8, 31, "m"},
                              {23, Label, 12, 28, "mm"},
                              {25, Label, 13, 25, "(1 to N)"},
                          });
}

TEST_F(DataScreen, AcceptingUnchangedTakesTheScreensValuesAndTheStartingShape) {
  model.time = 3;
  EXPECT_EQ(Show("dump shown.json\nkey Enter\n"), 0);
  EXPECT_EQ(DumpField("shown.json", "message"), "\"" + prompt + "\"");
  EXPECT_EQ(model.N, 20);
  EXPECT_EQ(model.dt, 0.02);
  EXPECT_EQ(model.m, 0.2);
  EXPECT_EQ(model.k, 1.2);
  EXPECT_EQ(model.L0, 0);
  EXPECT_EQ(model.amplitude, 1.5);
  EXPECT_EQ(model.harmonic, 1);
  EXPECT_DOUBLE_EQ(model.l, 20.0 / 21);
  EXPECT_DOUBLE_EQ(model.barSpan, 10.0 / 21);
  EXPECT_EQ(model.time, 0);
  for (int i : {1, 10, 20})
    EXPECT_NEAR(model.y[i], 1.5 * std::sin(i * std::numbers::pi / 21), 1e-12) << i;
  EXPECT_EQ(model.x[21], 20);
  EXPECT_EQ(messageLine.text, "");
}

TEST_F(DataScreen, AcceptedValuesAreStoredAsTheyAreRead) {
  struct {
    const char* what;
    const char* script;
    int N;
    double dt, k, harmonic;
  } cases[] = {
      {"N above the cap", "text 60\nkey Enter\n", 50, 0.02, 1.2, 1},
      {"a far larger N", "text 9e9\nkey Enter\n", 50, 0.02, 1.2, 1},
      {"N truncated", "text 7.9\nkey Enter\n", 7, 0.02, 1.2, 1},
      {"N of one", "text 1  \nkey Enter\n", 1, 0.02, 1.2, 1},
      {"dt as its absolute value", "key Tab\ntext -0.05\nkey Enter\n", 20, 0.05, 1.2, 1},
      {"harmonic not rounded", "key Up\ntext .5\nkey Enter\n", 20, 0.02, 1.2, 0.5},
      {"a negative spring constant", "key Tab 3\ntext -2  \nkey Enter\n", 20, 0.02, -2, 1},
      {"F1 accepts", "text 8 \nkey F1\n", 8, 0.02, 1.2, 1},
      {"PgDn accepts", "text 8 \nkey PgDn\n", 8, 0.02, 1.2, 1},
      {"End accepts", "key Tab\nkey End\n", 20, 0.02, 1.2, 1},
      // Far past Euler's stability limit: kept, and said until a key.
      {"a large time step", "key Tab\ntext 1e3  \nkey Enter\nkey x\n", 20, 1000, 1.2, 1},
      {"dt with a decimal comma", "key Tab\ntext 0,05 \nkey Enter\n", 20, 0.05, 1.2, 1},
      {"k with a decimal comma", "key Tab 3\ntext 2,5 \nkey Enter\n", 20, 0.02, 2.5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    EXPECT_EQ(Show(c.script), 0);
    EXPECT_EQ(model.N, c.N);
    EXPECT_EQ(model.dt, c.dt);
    EXPECT_EQ(model.k, c.k);
    EXPECT_EQ(model.harmonic, c.harmonic);
    EXPECT_DOUBLE_EQ(model.l, 20.0 / (c.N + 1));
    EXPECT_DOUBLE_EQ(model.barSpan, 10.0 / (c.N + 1));
    EXPECT_EQ(model.x[c.N + 1], 20);
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

TEST_F(DataScreen, ALargeAmplitudeThatTheDisplayCanShowIsAccepted) {
  EXPECT_EQ(Show("key Tab 5\ntext 99999\nkey Enter\n"), 0);
  EXPECT_EQ(model.amplitude, 99999);
  EXPECT_EQ(model.yScaleTop, 1e5);
  EXPECT_EQ(messageLine.text, "");
}

TEST_F(DataScreen, AHarmonicOfTwoAndAHalfIsStoredAsIt) {
  // Too wide to be typed into the two-character field; the record holds it as a longer
  // definition would have made it.
  dataScreen[7].text = "2.5";
  Show("key Enter\n");
  EXPECT_EQ(model.harmonic, 2.5);
  EXPECT_NEAR(model.y[1], 1.5 * std::sin(2.5 * std::numbers::pi / 21), 1e-12);
}

TEST_F(DataScreen, EscStoresNothingAndTheTypedTextsStayForTheNextVisit) {
  model.time = 3;
  const StringModel before = model;
  EXPECT_EQ(Show("text 60\nkey Tab\ntext -0.05\nkey Esc\n"), 0);
  EXPECT_EQ(model.N, before.N);
  EXPECT_EQ(model.dt, before.dt);
  EXPECT_EQ(model.harmonic, before.harmonic);
  EXPECT_EQ(model.time, 3);
  EXPECT_EQ(model.y[5], before.y[5]);
  EXPECT_EQ(dataScreen[1].text, "60 ");
  EXPECT_EQ(dataScreen[2].text, "-0.05");
  EXPECT_EQ(messageLine.text, "");
  Show("key Enter\n");
  EXPECT_EQ(model.N, 50);
  EXPECT_EQ(model.dt, 0.05);
}

TEST_F(DataScreen, LettersInANumberFieldAreReportedAndStoredAsZero) {
  // A spring constant of 0 can be taken: the screen is accepted after the report.
  EXPECT_EQ(Show("key Tab 3\ntext x\nkey Enter\n"), 1);
  EXPECT_EQ(model.k, 0);
  EXPECT_EQ(model.N, 20);
  EXPECT_EQ(model.dt, 0.02);
}

TEST_F(DataScreen, ValuesTheModelCannotTakeAreRefusedAndTheScreenShownAgain) {
  struct {
    const char* what;
    const char* keys;  // before the first Enter
    int beeps;
    const char* message;
    int field;
    const char* typed;
  } cases[] = {
      {"N of 0", "text 0  \n", 1, "N must be at least 1", 1, "0  "},
      {"N of -0.5", "text -.5\n", 1, "N must be at least 1", 1, "-.5"},
      {"N of 0.5", "text .5 \n", 1, "N must be at least 1", 1, ".5 "},
      {"mass of 0", "key Tab 2\ntext 0   \n", 1, "The mass m must be positive", 3, "0   "},
      {"negative mass", "key Tab 2\ntext -1  \n", 1, "The mass m must be positive", 3, "-1  "},
      {"letter in the mass", "key Tab 2\ntext x\n", 2, "The mass m must be positive", 3,
       "x.2 "},
      {"amplitude of 0", "key Tab 5\ntext 0    \n", 1, "The amplitude must be positive", 6,
       "0    "},
      {"negative amplitude", "key Tab 5\ntext -1.5 \n", 1, "The amplitude must be positive", 6,
       "-1.5 "},
      {"harmonic of 0", "key Up\ntext 0 \n", 1, "The harmonic must be positive", 7, "0 "},
      {"harmonic of -1", "key Up\ntext -1\n", 1, "The harmonic must be positive", 7, "-1"},
      // Values whose display bounds or time axis overflow, or that no real can hold.
      {"amplitude 9e307", "key Tab 5\ntext 9e307\n", 1, "The amplitude is too large for the display",
       6, "9e307"},
      {"amplitude 1e308", "key Tab 5\ntext 1e308\n", 1, "The amplitude is too large for the display",
       6, "1e308"},
      {"energies of amplitude 1e160", "key Tab 5\ntext 1e160\n", 1,
       "The mass, amplitude and harmonic give energies too large to show", 6, "1e160"},
      {"amplitude 1e400", "key Tab 5\ntext 1e400\n", 1,
       " INPUT SCREEN ERROR: Number out of range in field  6 ", 6, "1e400"},
      {"rest length 1e400", "key Tab 4\ntext 1e400\n", 1,
       " INPUT SCREEN ERROR: Number out of range in field  5 ", 5, "1e400"},
      {"dt 1e304", "key Tab\ntext 1e304\n", 1, "The time step dt is too large for the display", 2,
       "1e304"},
      // No time step: nothing would move and the time axes would lose their labels.
      {"dt of 0", "key Tab\ntext 0    \n", 1, "The time step dt must not be 0", 2, "0    "},
      {"dt of -0", "key Tab\ntext -0.0 \n", 1, "The time step dt must not be 0", 2, "-0.0 "},
      {"dt of 0 with a comma", "key Tab\ntext 0,00 \n", 1, "The time step dt must not be 0", 2,
       "0,00 "},
      {"letters in dt", "key Tab\ntext x\n", 2, "The time step dt must not be 0", 2, "x.02 "},
      // Several bad values: each reported in the order of reading, the first one staying in
      // view, so that the user fixes them in that order.
      {"mass and N", "text 0  \nkey Tab\ntext 0   \n", 2, "The mass m must be positive", 3,
       "0   "},
      {"mass and amplitude", "key Tab 2\ntext 0   \nkey Tab 2\ntext 1e308\n", 2,
       "The mass m must be positive", 6, "1e308"},
      {"dt and N", "text -1 \ntext 1e304\n", 2, "The time step dt is too large for the display",
       1, "-1 "},
      {"letters in N", "text x\n", 2, "N must be at least 1", 1, "x0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    model.time = 3;
    const StringModel before = model;
    EXPECT_EQ(Show(std::string(c.keys) + "key Enter\ndump again.json\nkey Esc\n"), c.beeps);
    EXPECT_EQ(DumpField("again.json", "message"), std::string("\"") + c.message + "\"");
    EXPECT_EQ(DumpField("again.json", "beeps"), std::to_string(BeepsSounded()));
    // Nothing of the refused attempt is stored, not even the values that were good.
    EXPECT_EQ(model.N, before.N);
    EXPECT_EQ(model.dt, before.dt);
    EXPECT_EQ(model.m, before.m);
    EXPECT_EQ(model.amplitude, before.amplitude);
    EXPECT_EQ(model.harmonic, before.harmonic);
    EXPECT_EQ(model.l, before.l);
    EXPECT_EQ(model.time, 3);
    EXPECT_EQ(dataScreen[c.field].text, c.typed);
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

TEST_F(DataScreen, ALetterInTheMassFieldIsTheReportOfFieldThree) {
  Show("key Tab 2\ntext x\nkey Enter\nkey Esc\n");
  // The screen as it was left reads as it did at the acceptance.
  int before = BeepsSounded();
  EXPECT_EQ(FieldValue(dataScreen, 3), 0);
  EXPECT_EQ(messageLine.text, " INPUT SCREEN ERROR: Letters in Numeric field  3 ");
  EXPECT_EQ(BeepsSounded() - before, 1);
}

TEST_F(DataScreen, ARefusedValueCorrectedOnTheScreenShownAgainIsAccepted) {
  EXPECT_EQ(Show("text 0  \nkey Tab\ntext 0.5 \nkey Enter\n"
                 "dump again.json\ntext 9 \nkey Enter\n"),
            1);
  EXPECT_EQ(DumpField("again.json", "N"), "20");
  EXPECT_EQ(DumpField("again.json", "m"), "0.20000000000000001");
  EXPECT_EQ(model.N, 9);
  EXPECT_EQ(model.m, 0.5);
  EXPECT_DOUBLE_EQ(model.l, 2.0);
  EXPECT_EQ(messageLine.text, "");
}

// omega_max of 20 masses of 0.2 kg on springs of 1.2 N/m is 4.885 rad/s, so that Euler's
// limit of 2 lies between a dt of 0.409 and one of 0.410: the first is accepted as always, the
// second is said on the message line until a key, and kept.
TEST_F(DataScreen, ATimeStepAtOrPastTheStabilityLimitIsSaidAndKept) {
  struct {
    const char* dt;
    const char* message;  // on the message line after the Enter
  } cases[] = {
      {"0.409", ""},
      {"0.410", "Unstable: omega_max*dt = 2.003 is at or past Euler's limit 2.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    SetUp();
    const bool said = c.message[0] != '\0';
    EXPECT_EQ(Show(std::string("key Tab\ntext ") + c.dt + "\nkey Enter\ndump after.json\n" +
                   (said ? "key x\n" : "")),
              0);
    EXPECT_EQ(DumpField("after.json", "message"), said ? std::string("\"") + c.message + "\""
                                                       : std::string("<missing>"));
    EXPECT_EQ(model.dt, std::strtod(c.dt, nullptr));
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

}  // namespace
