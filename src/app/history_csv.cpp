#include "app/history_csv.h"

#include <algorithm>
#include <charconv>

#include "app/option_codes.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"

static std::string CsvReal(double v) {
  char text[40];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);  // the shortest exact form
  return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

static std::string ColumnName(int atom, int type) {
  const QuantityCode* quantity = FindCode(quantityCodes, type);
  std::string unit = quantity != nullptr ? runLayout.graphUnits[quantity->scale].yUnit : "";
  std::string name = quantity != nullptr ? quantity->name : "quantity " + std::to_string(type);
  return name + " of mass " + std::to_string(atom) + (unit.empty() ? "" : " (" + unit + ")");
}

std::string HistoriesCsvText() {
  std::string out = "time (s)," + ColumnName(model.atom1, model.type1) + "," +
                    ColumnName(model.atom2, model.type2) + "\n";
  const int count = std::clamp<int>(model.sampleCount, 0, historyLength);
  for (int j = 1; j <= count; ++j)
    out += CsvReal(sampleTimes[j]) + "," + CsvReal(history1[j]) + "," + CsvReal(history2[j]) + "\n";
  return out;
}

std::string HistoriesCsv() { return TimeGraphsOnScreen() ? HistoriesCsvText() : ""; }
