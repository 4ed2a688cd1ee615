#include "app/options_screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/data_entry_visit.h"
#include "app/option_codes.h"
#include "app/run_status.h"
#include "app/string_model.h"
#include "graphics/numbers.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/message_line.h"

InputScreen optionsScreen;

void BuildOptionsScreen() {
  DefinitionLines[1] = R"|("BRISENTA:          OPTIONS")|";
  DefinitionLines[2] = R"|("A.  You may vary the integration algorithm to one of the following:")|";
  // Methods 3 and 4 beside 1 and 2, graph types 3 and 4 in the blank columns beside 1 and 2,
  // types 5 and 6 under the other four; the texts and fields the screen always had stay where
  // they were.
  DefinitionLines[3] = R"|("           1.  Euler"         "3.  Verlet")|";
  DefinitionLines[4] = R"|("           2.  Half Step"     "4.  Runge-Kutta")|";
  DefinitionLines[5] = R"|(    "Enter the code for the one you want")|" + FormatReal(model.method, 1, 0);
  DefinitionLines[6] = "";
  DefinitionLines[7] =
      R"|("B. You may select type of graph to plot:                        TYPES")|";
  DefinitionLines[8] =
      R"|("   Select 1. Energy graph"       "3. Phase plots"        "1:  x vs. time)|";
  DefinitionLines[9] =
      R"|("          2. Time dependencies:" "4. Normal modes"       "2:  y vs. time")|";
  DefinitionLines[10] = R"|(   "Enter the code for the one you want")|" +
                        FormatReal(model.graphType, 1, 0) + R"|( "                3: vx vs. time")|";
  DefinitionLines[11] =
      R"|("                                                          4: vy vs. time")|";
  DefinitionLines[12] =
      R"|("Atom #"2+ "Type" 2         "Atom #"10+ "Type"2           "5:  E vs. time")|";
  DefinitionLines[13] =
      R"|(                                                          "6: E/E0-1 vs. time")|";
  DefinitionLines[14] = R"|("C.  You may vary the speed at which the graphs are plotted.")|";
  DefinitionLines[15] = R"|(    "Enter a positive integer(the units are arbitrary).")|";
  DefinitionLines[16] =
      R"|(            "Display every ")|" + FormatReal(model.displayEvery, 1, 0) + R"|(++ "steps")|";
  ParseInputScreen(optionsScreen, 16);
}

struct Options {
  int16_t method, graphType, atom1, type1, atom2, type2, displayEvery;
};

// Rounded with halves to even; what lies beyond the 16-bit range takes its nearest end. False
// for a number too large for a real, which is refused.
static bool ReadOption(int16_t field, int16_t& code, std::string& refusal) {
  constexpr int low = std::numeric_limits<int16_t>::min();
  constexpr int high = std::numeric_limits<int16_t>::max();
  double value = 0;
  bool read = ReadEntry(optionsScreen, field, value, refusal);
  code = static_cast<int16_t>(std::clamp(Round(value), low, high));
  return read;
}

static int16_t AnyOption(int16_t field, std::string& refusal) {
  int16_t code = 0;
  ReadOption(field, code, refusal);
  return code;
}

// A code that its table does not list is refused: another method would leave the string
// frozen, another graph type or quantity would show a graph the screen does not offer.
template <typename Row, std::size_t count>
static int16_t ListedOption(int16_t field, const Row (&rows)[count], const char* what,
                            std::string& refusal) {
  int16_t code = 0;
  if (ReadOption(field, code, refusal) && FindCode(rows, code) == nullptr)
    RefuseEntry(std::string(what) + " must be " + CodeList(rows), refusal);
  return code;
}

// Reads the fields in the order in which their errors are reported; refusal is left empty
// when every value can be taken, and otherwise names the first value refused.
static Options ReadOptionsScreen(std::string& refusal) {
  Options o;
  refusal.clear();
  o.method = ListedOption(optionsFieldMethod, methodCodes, "The method", refusal);
  o.graphType = ListedOption(optionsFieldGraphType, graphTypeCodes, "The graph type", refusal);
  o.atom1 = AnyOption(optionsFieldAtom1, refusal);
  o.type1 = ListedOption(optionsFieldType1, quantityCodes, "The first Type", refusal);
  o.atom2 = AnyOption(optionsFieldAtom2, refusal);
  o.type2 = ListedOption(optionsFieldType2, quantityCodes, "The second Type", refusal);
  // The time axis spans 200 pictures of displayEvery steps; with none it is empty.
  if (ReadOption(optionsFieldDisplayEvery, o.displayEvery, refusal) && o.displayEvery < 1)
    RefuseEntry("Display every must be at least 1", refusal);
  return o;
}

static void StoreOptions(const Options& o) {
  model.method = o.method;
  model.graphType = o.graphType;
  model.atom1 = o.atom1;
  model.type1 = o.type1;
  model.atom2 = o.atom2;
  model.type2 = o.type2;
  model.displayEvery = o.displayEvery;
}

bool TakeOptionsScreen(std::string& refusal) {
  Options o = ReadOptionsScreen(refusal);
  if (!refusal.empty()) return false;
  StoreOptions(o);
  return true;
}

void ShowOptionsScreen() {
  std::string refusal;
  while (VisitDataEntryScreen(optionsScreen, refusal)) {
    if (!TakeOptionsScreen(refusal)) continue;
    WarnIfUnstable();  // said, not enforced: a blow-up may be what the teacher shows
    break;
  }
  PutMessage("");
}
