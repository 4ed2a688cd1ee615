#include "app/time_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <initializer_list>

#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/axes.h"
#include "graphics/numbers.h"
#include "graphics/plotting.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

TimeHistory sampleAxis = {};
TimeHistory history1 = {};
TimeHistory history2 = {};
TimeHistory sampleTimes = {};
TimeHistory phasePlace1 = {};
TimeHistory phaseVelocity1 = {};
TimeHistory phasePlace2 = {};
TimeHistory phaseVelocity2 = {};

void FillSampleAxis() {
  for (int i = 1; i <= historyLength; ++i) sampleAxis[i] = i - 1;
}

static void RecordQuantity(TimeHistory& history, int16_t atom, int16_t type) {
  double& entry = history[model.sampleCount];
  if (type == quantityEnergy || type == quantityDrift) {
    entry = type == quantityEnergy ? TotalEnergy() : EnergyDrift();
    return;
  }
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

// Along the string for x and vx, across it otherwise; a traced index outside 0 to N+1 records
// 0 for both.
static void RecordPhase(TimeHistory& place, TimeHistory& velocity, int16_t atom, int16_t type) {
  const int j = model.sampleCount;
  if (atom < 0 || atom > model.N + 1) {
    place[j] = velocity[j] = 0;
  } else if (type == quantityX || type == quantityVx) {
    place[j] = model.x[atom] - atom * model.l;
    velocity[j] = model.vx[atom];
  } else {
    place[j] = model.y[atom];
    velocity[j] = model.vy[atom];
  }
}

// Every sample ever recorded, so that a page's graphs can tell the samples appended since they
// were drawn from a history begun again.
static uint64_t samplesRecorded = 0;

void RecordSample() {
  ++samplesRecorded;
  ++model.sampleCount;
  if (model.sampleCount > historyLength) {
    // The new sweep starts from the left edge and continues the last point of the old one.
    for (TimeHistory* h : {&history1, &history2, &sampleTimes, &phasePlace1, &phaseVelocity1,
                           &phasePlace2, &phaseVelocity2})
      (*h)[1] = (*h)[historyLength];
    model.sampleCount = 2;
  }
  RecordQuantity(history1, model.atom1, model.type1);
  RecordQuantity(history2, model.atom2, model.type2);
  RecordPhase(phasePlace1, phaseVelocity1, model.atom1, model.type1);
  RecordPhase(phasePlace2, phaseVelocity2, model.atom2, model.type2);
  sampleTimes[model.sampleCount] = model.time;
}

constexpr int curveColour = 15;
constexpr int frameColour = 7;

bool GraphedType(int type) { return FindCode(quantityCodes, type) != nullptr; }

// The vertical tic spacing of the energy's and the drift's graphs, as last fitted.
static double wholeStringTic[2] = {0, 0};

static double& WholeStringTic(int t) { return wholeStringTic[t == quantityEnergy ? 0 : 1]; }

// The energy and its drift have no range that the data fix: their graph is fitted to the
// values of the sweep so far, from 0 up to the energy's largest, the start's included, or
// symmetric about 0 to the drift's largest size, each bound rounded up as the layout rounds
// its own. A drift of none yet, or of rounding alone, spans 1e-12 either way.
static void FitWholeStringScale(int t, const TimeHistory& history) {
  const bool energy = t == quantityEnergy;
  double largest = energy ? StartEnergy() : 1e-12;
  for (int j = 1; j <= model.sampleCount; ++j)
    if (std::isfinite(history[j])) largest = std::max(largest, std::abs(history[j]));
  double bound = largest;
  const double tic = NiceBound(bound);
  if (!(tic > 0)) {
    bound = 1;
    WholeStringTic(t) = 0.25;
  } else {
    // The drift's tics halve its bound, so that 0 has one.
    WholeStringTic(t) = energy ? tic : bound / 2;
  }
  const QuantityCode* quantity = FindCode(quantityCodes, t);
  DefineScale(quantity->scale, 0, 200, energy ? 0 : -bound, bound);
}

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
  if (OfTheWholeString(t)) yTic = WholeStringTic(t);
  DrawAxes(0, graph.yMin, (axes.xMax - axes.xMin) / 4, yTic);
  SelectScale(quantity->scale);
  PutTitle(titleBelow, runLayout.graphUnits[quantity->scale].xUnit);
  PutTitle(titleLeft, runLayout.graphUnits[quantity->scale].yUnit);
}

void SetUpTimeGraphs() {
  EraseViewport(leftGraphViewport);
  if (OfTheWholeString(model.type1)) FitWholeStringScale(model.type1, history1);
  SetUpTimeAxes(model.type1);
  EraseViewport(rightGraphViewport);
  if (OfTheWholeString(model.type2)) FitWholeStringScale(model.type2, history2);
  SetUpTimeAxes(model.type2);
}

// The fitted axes of the energy or the drift drawn again for the sweep so far, their labels
// and title to the left of the viewport blanked first: outside the cartoon, nothing that an
// animation draws there is cleared by its page switch.
static void RefitWholeStringAxes(int viewport, int16_t type, const TimeHistory& history) {
  const PixelRect r = viewports[viewport];
  FullScreen();
  SetFillStyle(solidFill, 0);
  Bar(std::max(0, r.left - 60), r.top - 5, r.left - 1, r.bottom + 5);
  SelectViewport(viewport);
  FitWholeStringScale(type, history);
  SetUpTimeAxes(type);
}

static std::string GraphTitle(int16_t atom, int16_t type) {
  if (type == quantityEnergy) return "Total energy E";
  if (type == quantityDrift) return "Drift E/E0 - 1";
  return "Mass #" + FormatReal(atom, 1, 0);
}

bool addToTimeGraphs = true;

// What one graph's pixels hang on, but for its samples.
struct GraphDrawn {
  int16_t atom = 0;
  int16_t type = 0;
  int colour = 0;  // of its frame
  PixelRect viewport = {};
  WorldRange scale = {};
  bool operator==(const GraphDrawn&) const = default;
};

// A page's time graphs as last drawn on it, and whether the frame drawn next there may add
// the samples since to them: only if nothing but its own drawing has touched them since.
struct TracesDrawn {
  bool valid = false;  // drawn there at all
  bool addable = false;  // as the graphs and settings below are; judged when drawn whole
  int samples = 0;
  uint64_t recorded = 0;
  int16_t viewportColor = 0;
  int16_t charSize = 0;
  GraphDrawn graphs[2];
};
static TracesDrawn tracesDrawn[2];

static GraphDrawn GraphNow(int viewport, int16_t atom, int16_t type, int colour) {
  GraphDrawn g = {atom, type, colour, viewports[viewport], {}};
  if (const QuantityCode* quantity = FindCode(quantityCodes, type))
    g.scale = scales[quantity->scale];
  return g;
}

// The energy's and the drift's axes are fitted again at every frame, outside the graph; a
// title wider than its graph would reach outside it too.
static bool Addable(const GraphDrawn& g) {
  const int width = g.viewport.right - g.viewport.left;
  return !OfTheWholeString(g.type) &&
         static_cast<int>(GraphTitle(g.atom, g.type).size()) * 8 * settings.graphCharSize <=
             width;
}

// With `from` above 0 the graph is on the page as drawn up to sample `from`, and only the line
// from there is drawn, leaving the drawing settings as the whole graph leaves them.
static void DrawTimeGraph(int viewport, int16_t atom, int16_t type, const TimeHistory& history,
                          int from) {
  const QuantityCode* quantity = FindCode(quantityCodes, type);
  if (from > 0) {
    SelectViewport(viewport);
    SetFillStyle(solidFill, settings.viewportColor);
    if (quantity == nullptr) return;
    SelectScale(quantity->scale);
    TitleTextDefaults();
    SetColor(curveColour);
    PlotSeriesFrom(sampleAxis, history, from, model.sampleCount);
    return;
  }
  EraseViewport(viewport);
  if (quantity == nullptr) return;
  if (OfTheWholeString(type)) RefitWholeStringAxes(viewport, type, history);
  SelectScale(quantity->scale);
  PutTitle(titleInside, GraphTitle(atom, type));
  SetColor(curveColour);
  PlotSeries(sampleAxis, history, model.sampleCount);
}

void DrawTimeGraphs() {
  const int page = ActivePage();
  TracesDrawn& drawn = tracesDrawn[page == 0 ? 0 : 1];
  TracesDrawn now = {true, false, model.sampleCount, samplesRecorded, settings.viewportColor,
                     settings.graphCharSize,
                     {GraphNow(leftGraphViewport, model.atom1, model.type1, GetColor()),
                      GraphNow(rightGraphViewport, model.atom2, model.type2, frameColour)}};
  // Samples only appended since: as many more in the history as were recorded.
  const bool appended = now.samples >= drawn.samples &&
                        static_cast<uint64_t>(now.samples - drawn.samples) ==
                            now.recorded - drawn.recorded;
  const bool add = addToTimeGraphs && drawn.valid && drawn.addable && AreaChanges(page) == 0 &&
                   appended && now.viewportColor == drawn.viewportColor &&
                   now.charSize == drawn.charSize && now.graphs[0] == drawn.graphs[0] &&
                   now.graphs[1] == drawn.graphs[1];
  now.addable = add || (Addable(now.graphs[0]) && Addable(now.graphs[1]));
  const int from = add ? std::max(drawn.samples, 1) : 0;
  DrawTimeGraph(leftGraphViewport, model.atom1, model.type1, history1, from);
  SetColor(frameColour);
  DrawTimeGraph(rightGraphViewport, model.atom2, model.type2, history2, from);
  drawn = now;
  const PixelRect &left = viewports[leftGraphViewport], &right = viewports[rightGraphViewport];
  WatchArea(page, std::min(left.left, right.left), std::min(left.top, right.top),
            std::max(left.right, right.right), std::max(left.bottom, right.bottom));
}
