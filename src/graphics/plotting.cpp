#include "graphics/plotting.h"

#include <algorithm>
#include <cmath>

#include "graphics/axes.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

// Point 1 is always used, also for a count below 1.
static int CountInUse(int n) { return n > seriesCapacity ? seriesCapacity : n < 1 ? 1 : n; }

void PlotSeries(const SeriesArray& xs, const SeriesArray& ys, int n) {
  PlotSeriesFrom(xs, ys, 1, n);
}

void PlotSeriesFrom(const SeriesArray& xs, const SeriesArray& ys, int first, int n) {
  SelectViewport(settings.currentViewport);
  n = CountInUse(n);
  first = std::clamp(first, 1, n);
  if (settings.currentScale == 0) AutoScale(0, xs, ys, n);
  PointType pixels[seriesCapacity];
  const int count = n - first + 1;
  WorldToScreenPoints(&xs[first], &ys[first], count, pixels);
  MoveTo(pixels[0].x, pixels[0].y);
  for (int i = 1; i < count; ++i) LineTo(pixels[i].x, pixels[i].y);
}

struct AxisFit {
  double low;
  double high;
  double step;
};

// One axis of AutoScale: the extremes, a power-of-ten step that puts 1 to 10 steps in a
// non-zero range, the bounds rounded outwards to whole steps, a degenerate range widened.
static AxisFit FitAxis(const SeriesArray& vs, int n) {
  bool any = false;
  double low = 0;
  double high = 0;
  for (int i = 1; i <= n; ++i) {
    double v = vs[i];
    if (!std::isfinite(v)) continue;  // drawn on the border anyway
    if (!any || v < low) low = v;
    if (!any || v > high) high = v;
    any = true;
  }
  double step = 1;
  double range = high - low;
  // A range that overflows keeps step 1; the tic test then refuses the axes.
  while (range > 10 && std::isfinite(range)) {
    range /= 10;
    step *= 10;
  }
  while (range < 1 && range != 0 && step / 10 > 0) {
    range *= 10;
    step /= 10;
  }
  double q = low / step;
  double k = std::trunc(q);
  low = (q == k || q > 0) ? step * k : step * (k - 1);
  q = high / step;
  k = std::trunc(q);
  high = (q == k || q < 0) ? step * k : step * (k + 1);
  if (std::fabs(high - low) < 1e-6) {
    high += 1;
    low -= 1;
    // Beyond 2^53 a widening by 1 changes nothing, and equal bounds would end the program.
    if (high == low) {
      double size = std::fabs(high);
      high += size;
      low -= size;
    }
  }
  return {low, high, step};
}

void AutoScale(int sNum, const SeriesArray& xs, const SeriesArray& ys, int n) {
  n = CountInUse(n);
  AxisFit x = FitAxis(xs, n);
  AxisFit y = FitAxis(ys, n);
  DefineScale(sNum, x.low, x.high, y.low, y.high);
  double x0 = (x.low <= 0 && 0 <= x.high) ? 0 : x.low;
  double y0 = (y.low <= 0 && 0 <= y.high) ? 0 : y.low;
  DrawAxes(x0, y0, x.step, y.step);
}
