#include "app/history_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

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
  static const char* const names[] = {"", "x from rest", "y", "vx", "vy"};
  std::string unit = type >= 1 && type <= 4 ? runLayout.graphUnits[type].yUnit : "";
  std::string name = type >= 1 && type <= 4 ? names[type] : "quantity " + std::to_string(type);
  return name + " of mass " + std::to_string(atom) + (unit.empty() ? "" : " (" + unit + ")");
}

// The app keeps no time per sample, only the clock at the last one. Every frame adds dt to
// the clock displayEvery times and then takes one sample, from the clock at 0 in the starting
// shape; so sample j lies (sampleCount - j) frames before the last, and adding dt from 0 as
// often as the run did gives the clock's own value, bit for bit. A clock that the additions
// do not reach (dt or displayEvery not above 0) is counted back frame by frame instead.
std::vector<double> SampleTimes() {
  const int count = std::clamp<int>(model.sampleCount, 0, historyLength);
  std::vector<double> times(count);
  const double frame = model.dt * model.displayEvery;
  for (int j = 1; j <= count; ++j) times[j - 1] = model.time - (count - j) * frame;
  if (!(model.dt > 0) || model.displayEvery <= 0 || !std::isfinite(model.time) || count == 0)
    return times;
  const long long additions = std::llround(model.time / model.dt);
  std::vector<double> added(count);
  int j = 1;
  auto wanted = [&](int i) {
    return additions - static_cast<long long>(count - i) * model.displayEvery;
  };
  double t = 0;
  for (; j <= count && wanted(j) <= 0; ++j) added[j - 1] = 0;
  for (long long n = 1; n <= additions; ++n) {
    t += model.dt;
    for (; j <= count && wanted(j) == n; ++j) added[j - 1] = t;
  }
  // Only a clock that the additions reproduce vouches for the count.
  if (t == model.time && wanted(1) >= 0) return added;
  return times;
}

std::string HistoriesCsvText() {
  std::string out = "time (s)," + ColumnName(model.atom1, model.type1) + "," +
                    ColumnName(model.atom2, model.type2) + "\n";
  const std::vector<double> times = SampleTimes();
  for (size_t j = 1; j <= times.size(); ++j)
    out += CsvReal(times[j - 1]) + "," + CsvReal(history1[j]) + "," + CsvReal(history2[j]) + "\n";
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
  if (model.graphType != 2 || !FrameShown(1) || !FrameShown(2)) return "";
  return HistoriesCsvText();
}
