/*
 * Turns the sampled histories of a run into CSV text. The header comes from the atoms and types in
 * model, with the names and units of runLayout, and the rows come from the shared sample arrays.
 * The entry point picks the time graphs' text or the phase plots' by what is on screen; the two
 * builders behind it can also be called directly and do not look at the screen. Nothing is kept
 * between calls.
 */
#include "app/history_csv.h"

#include <algorithm>
#include <charconv>

#include "app/option_codes.h"
#include "app/phase_plots.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"

// The longest result for a double, such as -1.7976931348623157e+308, has 24 characters, so 40
// leave room.
static std::string CsvReal(double v) {
  char text[40];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);  // the shortest exact form
  return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

static std::string WithUnit(const std::string& name, const std::string& unit) {
  return name + (unit.empty() ? "" : " (" + unit + ")");
}

// The energy and its drift are the whole string's and name no mass.
static std::string ColumnName(int atom, int type) {
  // A code missing from the table still gets a heading: an unlisted 99 for mass 3 gives "quantity
  // 99 of mass 3", without a unit.
  const QuantityCode* quantity = FindCode(quantityCodes, type);
  std::string unit = quantity != nullptr ? runLayout.graphUnits[quantity->scale].yUnit : "";
  std::string name = quantity != nullptr ? quantity->name : "quantity " + std::to_string(type);
  if (OfTheWholeString(type)) return WithUnit(name, unit);
  return WithUnit(name + " of mass " + std::to_string(atom), unit);
}

// The place and the velocity of a phase plot, named from the graphs whose ranges it takes.
static std::string PhaseColumnNames(int atom, int type) {
  const PhaseScales s = PhaseScalesOf(type);
  const std::string mass = " of mass " + std::to_string(atom);
  const std::string place = s.place == xGraphScale ? "x from rest" : "y";
  return WithUnit(place + mass, runLayout.graphUnits[s.place].yUnit) + "," +
         WithUnit(runLayout.graphNames[s.velocity].yName + mass,
                  runLayout.graphUnits[s.velocity].yUnit);
}

std::string HistoriesCsvText() {
  std::string out = "time (s)," + ColumnName(model.atom1, model.type1) + "," +
                    ColumnName(model.atom2, model.type2) + "\n";
  // Samples count from 1, so entry 0 is not read. The clamp bounds the index by historyLength, and
  // a count of 0 leaves the header alone.
  const int count = std::clamp<int>(model.sampleCount, 0, historyLength);
  for (int j = 1; j <= count; ++j)
    out += CsvReal(sampleTimes[j]) + "," + CsvReal(history1[j]) + "," + CsvReal(history2[j]) + "\n";
  return out;
}

std::string PhaseHistoriesCsvText() {
  std::string out = "time (s)," + PhaseColumnNames(model.atom1, model.type1) + "," +
                    PhaseColumnNames(model.atom2, model.type2) + "\n";
  const int count = std::clamp<int>(model.sampleCount, 0, historyLength);
  for (int j = 1; j <= count; ++j)
    out += CsvReal(sampleTimes[j]) + "," + CsvReal(phasePlace1[j]) + "," +
           CsvReal(phaseVelocity1[j]) + "," + CsvReal(phasePlace2[j]) + "," +
           CsvReal(phaseVelocity2[j]) + "\n";
  return out;
}

std::string HistoriesCsv() {
  if (TimeGraphsOnScreen()) return HistoriesCsvText();
  if (PhasePlotsOnScreen()) return PhaseHistoriesCsvText();
  return "";
}
