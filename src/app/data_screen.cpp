#include "app/data_screen.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "app/data_entry_visit.h"
#include "app/run_layout.h"
#include "app/run_status.h"
#include "app/string_model.h"
#include "graphics/numbers.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/message_line.h"

InputScreen dataScreen;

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

// The clock and the time axis run to 200 pictures of up to 32767 steps of dt.
constexpr double longestTimeAxis = 200.0 * 32767;

static const char* DisplayRefusal(DisplayFit fit) {
  switch (fit) {
    case DisplayFit::amplitudeTooLarge: return "The amplitude is too large for the display";
    case DisplayFit::amplitudeTooSmall: return "The amplitude is too small for the display";
    case DisplayFit::harmonicTooSmall: return "The harmonic is too small for the display";
    case DisplayFit::harmonicTooLarge: return "The harmonic is too large for the display";
    case DisplayFit::energiesTooLarge:
      return "The mass, amplitude and harmonic give energies too large to show";
    case DisplayFit::energiesTooSmall:
      return "The mass, amplitude and harmonic give energies too small to show";
    case DisplayFit::fits: break;
  }
  return "";
}

static bool Refused(DisplayFit fit, std::initializer_list<DisplayFit> these) {
  for (DisplayFit f : these)
    if (fit == f) return true;
  return false;
}

// Reads the fields in the order in which their errors are reported; refusal is left empty
// when every value can be taken, and otherwise names the first value refused in that order.
static StringData ReadDataScreen(std::string& refusal) {
  StringData d;
  // By the place of the field in the reading order: m, k, L0, dt, amplitude, harmonic, N.
  // The energies, which N, m, the amplitude and the harmonic set together, are refused in
  // the harmonic's place, the last of the three that the message names.
  enum { atM, atK, atL0, atDt, atAmplitude, atHarmonic, atN, places };
  std::string refused[places];
  // The integrators divide by m.
  bool mSound = ReadEntry(dataScreen, dataFieldM, d.m, refused[atM]);
  if (mSound && !Positive(d.m)) {
    RefuseEntry("The mass m must be positive", refused[atM]);
    mSound = false;
  }
  ReadEntry(dataScreen, dataFieldK, d.k, refused[atK]);
  ReadEntry(dataScreen, dataFieldL0, d.L0, refused[atL0]);
  if (ReadEntry(dataScreen, dataFieldDt, d.dt, refused[atDt])) {
    d.dt = std::fabs(d.dt);
    if (!std::isfinite(d.dt * longestTimeAxis))
      RefuseEntry("The time step dt is too large for the display", refused[atDt]);
    // With no step the string never moves and the time axis spans nothing.
    else if (d.dt == 0)
      RefuseEntry("The time step dt must not be 0", refused[atDt]);
  }
  // The layout takes the logarithm of the amplitude and divides by the harmonic.
  bool shapeSound = ReadEntry(dataScreen, dataFieldAmplitude, d.amplitude, refused[atAmplitude]);
  if (shapeSound && !Positive(d.amplitude)) {
    RefuseEntry("The amplitude must be positive", refused[atAmplitude]);
    shapeSound = false;
  }
  if (shapeSound) {
    DisplayFit fit = CheckDisplayFit(1, 1, d.amplitude, 1);
    if (Refused(fit, {DisplayFit::amplitudeTooLarge, DisplayFit::amplitudeTooSmall})) {
      RefuseEntry(DisplayRefusal(fit), refused[atAmplitude]);
      shapeSound = false;
    }
  }
  bool harmonicSound = ReadEntry(dataScreen, dataFieldHarmonic, d.harmonic, refused[atHarmonic]);
  if (harmonicSound && !Positive(d.harmonic)) {
    RefuseEntry("The harmonic must be positive", refused[atHarmonic]);
    harmonicSound = false;
  }
  shapeSound = shapeSound && harmonicSound;
  if (shapeSound) {
    DisplayFit fit = CheckDisplayFit(1, 1, d.amplitude, d.harmonic);
    if (Refused(fit, {DisplayFit::harmonicTooSmall, DisplayFit::harmonicTooLarge})) {
      RefuseEntry(DisplayRefusal(fit), refused[atHarmonic]);
      shapeSound = false;
    }
  }
  // Truncated towards zero and capped before the conversion, so that any large value gives
  // the cap. The spacing and the arrays need at least one mass between the ends.
  double n = 0;
  if (ReadEntry(dataScreen, dataFieldN, n, refused[atN])) {
    n = std::trunc(n);
    if (n > maxMasses) n = maxMasses;
    if (n < 1) RefuseEntry("N must be at least 1", refused[atN]);
  }
  d.N = static_cast<int16_t>(n < 1 ? 0 : n);  // a refused N is never stored
  if (shapeSound && mSound && d.N >= 1) {
    DisplayFit fit = CheckDisplayFit(d.N, d.m, d.amplitude, d.harmonic);
    if (fit != DisplayFit::fits) RefuseEntry(DisplayRefusal(fit), refused[atHarmonic]);
  }
  refusal.clear();
  for (const std::string& r : refused)
    if (refusal.empty()) refusal = r;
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

bool TakeDataScreen(std::string& refusal) {
  StringData d = ReadDataScreen(refusal);
  if (!refusal.empty()) return false;
  StoreStringData(d);
  return true;
}

void ShowDataScreen() {
  std::string refusal;
  while (VisitDataEntryScreen(dataScreen, refusal)) {
    if (!TakeDataScreen(refusal)) continue;
    WarnIfUnstable();  // said, not enforced: a blow-up may be what the teacher shows
    break;
  }
  PutMessage("");
}
