#include "app/data_screen.h"

#include <cmath>
#include <string>

#include "app/data_entry_visit.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "graphics/numbers.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/message_line.h"

InputScreen dataScreen;

// Field numbers, in the order of the definition.
constexpr int16_t fieldN = 1;
constexpr int16_t fieldDt = 2;
constexpr int16_t fieldM = 3;
constexpr int16_t fieldK = 4;
constexpr int16_t fieldL0 = 5;
constexpr int16_t fieldAmplitude = 6;
constexpr int16_t fieldHarmonic = 7;

void BuildDataScreen() {
  DefinitionLines[1] = R"|("BRISENTA" )|";
  DefinitionLines[2] = R"|("DATA FOR STRING: ")|";
  DefinitionLines[3] = R"|(        "Number of masses N =" 20+ "N <= )|" + FormatReal(maxMasses, 0, 0);
  DefinitionLines[4] = R"|("Integration time step  dt = " 0.02+ "s")|";
  DefinitionLines[5] = "";
  DefinitionLines[6] = R"|("         Masses  m = "0.2+ "kg"    )|";
  DefinitionLines[7] = R"|("Spring constants k = "1.2+ "N/m"   )|";
  DefinitionLines[8] = R"|("    Rest length L0 = "0++++ "m"    )|";
  DefinitionLines[9] =
      R"|("Enter rest lengths as a fraction of mass separation, l, at equilibrium.")|";
  DefinitionLines[10] = "";
  DefinitionLines[11] = R"|("STARTING DATA: ")|";
  DefinitionLines[12] = R"|(    "amplitude   =" 1.5++ "mm)|";
  DefinitionLines[13] = R"|(    "harmonic    =" 1+ "(1 to N)")|";
  ParseInputScreen(dataScreen, 13);
}

struct StringData {
  int16_t N;
  double dt, m, k, L0, amplitude, harmonic;
};

static bool Positive(double v) { return v > 0; }

// Reads the fields in the order in which their errors are reported; refusal is left empty
// when every value can be taken.
static StringData ReadDataScreen(std::string& refusal) {
  StringData d;
  refusal.clear();
  // The integrators divide by m.
  d.m = FieldValue(dataScreen, fieldM);
  if (!Positive(d.m)) RefuseEntry("The mass m must be positive", refusal);
  d.k = FieldValue(dataScreen, fieldK);
  d.L0 = FieldValue(dataScreen, fieldL0);
  d.dt = std::fabs(FieldValue(dataScreen, fieldDt));
  // The layout takes the logarithm of the amplitude and divides by the harmonic.
  d.amplitude = FieldValue(dataScreen, fieldAmplitude);
  if (!Positive(d.amplitude)) RefuseEntry("The amplitude must be positive", refusal);
  d.harmonic = FieldValue(dataScreen, fieldHarmonic);
  if (!Positive(d.harmonic)) RefuseEntry("The harmonic must be positive", refusal);
  // Truncated towards zero and capped before the conversion, so that any large value gives
  // the cap. The spacing and the arrays need at least one mass between the ends.
  double n = std::trunc(FieldValue(dataScreen, fieldN));
  if (n > maxMasses) n = maxMasses;
  if (n < 1) RefuseEntry("N must be at least 1", refusal);
  d.N = static_cast<int16_t>(n < 1 ? 0 : n);  // a refused N is never stored
  return d;
}

static void StoreStringData(const StringData& d) {
  model.m = d.m;
  model.k = d.k;
  model.L0 = d.L0;
  model.dt = d.dt;
  model.amplitude = d.amplitude;
  model.harmonic = d.harmonic;
  model.N = d.N;
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
}

void ShowDataScreen() {
  std::string refusal;
  while (VisitDataEntryScreen(dataScreen, refusal)) {
    StringData d = ReadDataScreen(refusal);
    if (refusal.empty()) {
      StoreStringData(d);
      break;
    }
  }
  PutMessage("");
}
