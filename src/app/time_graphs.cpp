#include "app/time_graphs.h"

#include <cstdint>

#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "graphics/axes.h"
#include "graphics/numbers.h"
#include "graphics/plotting.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

TimeHistory sampleAxis = {};
TimeHistory history1 = {};
TimeHistory history2 = {};
TimeHistory sampleTimes = {};

void FillSampleAxis() {
  for (int i = 1; i <= historyLength; ++i) sampleAxis[i] = i - 1;
}

static void RecordQuantity(TimeHistory& history, int16_t atom, int16_t type) {
  double& entry = history[model.sampleCount];
  // A negative index would read outside the arrays; it is treated like one beyond the end.
  if (atom < 0 || atom > model.N + 1) {
    entry = 0;
    return;
  }
  switch (type) {
    case quantityX: entry = model.x[atom] - atom * model.l; break;
    case quantityY: entry = model.y[atom]; break;
    case quantityVx: entry = model.vx[atom]; break;
    case quantityVy: entry = model.vy[atom]; break;
    default: break;
  }
}

void RecordSample() {
  ++model.sampleCount;
  if (model.sampleCount > historyLength) {
    // The new sweep starts from the left edge and continues the last point of the old one.
    history1[1] = history1[historyLength];
    history2[1] = history2[historyLength];
    sampleTimes[1] = sampleTimes[historyLength];
    model.sampleCount = 2;
  }
  RecordQuantity(history1, model.atom1, model.type1);
  RecordQuantity(history2, model.atom2, model.type2);
  sampleTimes[model.sampleCount] = model.time;
}

constexpr int curveColour = 15;
constexpr int frameColour = 7;

bool GraphedType(int type) { return FindCode(quantityCodes, type) != nullptr; }

void SetUpTimeAxes(int t) {
  const QuantityCode* quantity = FindCode(quantityCodes, t);
  if (quantity == nullptr) return;
  const WorldRange& graph = scales[quantity->scale];
  const double secondsPerSample = model.dt * model.displayEvery;
  // Written into the table directly: an empty time range is drawn, not refused.
  WorldRange& axes = scales[timeAxisScale];
  axes = {graph.xMin * secondsPerSample, graph.yMin, graph.xMax * secondsPerSample, graph.yMax};
  SelectScale(timeAxisScale);
  double yTic = (graph.yMax - graph.yMin) / 4;
  if (t == quantityY) yTic = runLayout.yTicSpacing;
  if (t == quantityVy) yTic = runLayout.vyTicSpacing;
  DrawAxes(0, graph.yMin, (axes.xMax - axes.xMin) / 4, yTic);
  SelectScale(quantity->scale);
  PutTitle(titleBelow, runLayout.graphUnits[quantity->scale].xUnit);
  PutTitle(titleLeft, runLayout.graphUnits[quantity->scale].yUnit);
}

void SetUpTimeGraphs() {
  EraseViewport(leftGraphViewport);
  SetUpTimeAxes(model.type1);
  EraseViewport(rightGraphViewport);
  SetUpTimeAxes(model.type2);
}

static void DrawTimeGraph(int viewport, int16_t atom, int16_t type, const TimeHistory& history) {
  EraseViewport(viewport);
  const QuantityCode* quantity = FindCode(quantityCodes, type);
  if (quantity == nullptr) return;
  SelectScale(quantity->scale);
  PutTitle(titleInside, "Mass #" + FormatReal(atom, 1, 0));
  SetColor(curveColour);
  PlotSeries(sampleAxis, history, model.sampleCount);
}

void DrawTimeGraphs() {
  DrawTimeGraph(leftGraphViewport, model.atom1, model.type1, history1);
  SetColor(frameColour);
  DrawTimeGraph(rightGraphViewport, model.atom2, model.type2, history2);
}
