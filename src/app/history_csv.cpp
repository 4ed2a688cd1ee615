#include "app/history_csv.h"

#include <algorithm>
#include <charconv>

#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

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

// The time graphs are framed in colour 7 in viewports 1 and 2; nothing else on the program's
// screens draws both frames. A curve may cover part of a frame, so most of it must show.
static bool FrameShown(int v) {
  const PixelRect& r = viewports[v];
  if (r.right <= r.left || r.bottom <= r.top) return false;
  const int page = VisualPage();
  int framed = 0;
  int total = 0;
  for (int x = r.left; x <= r.right; ++x) {
    framed += (PagePixel(page, x, r.top) == 7) + (PagePixel(page, x, r.bottom) == 7);
    total += 2;
  }
  for (int y = r.top; y <= r.bottom; ++y) {
    framed += (PagePixel(page, r.left, y) == 7) + (PagePixel(page, r.right, y) == 7);
    total += 2;
  }
  return framed * 10 >= total * 9;
}

std::string HistoriesCsv() {
  if (model.graphType != graphTime || !FrameShown(leftGraphViewport) ||
      !FrameShown(rightGraphViewport))
    return "";
  return HistoriesCsvText();
}
