/*
 * Plots velocity against place for the two traced masses, one plot in each graph viewport.
 * PhaseScalesOf turns a traced quantity into three scales that the setup and the redraw both use,
 * so their axes agree. A redraw starts from an erased viewport, draws axes and title, then plots
 * the place and velocity histories with model.sampleCount as their length.
 */
#include "app/phase_plots.h"

#include <cstdint>

#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/axes.h"
#include "graphics/numbers.h"
#include "graphics/plotting.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

constexpr int curveColour = 15;
constexpr int frameColour = 7;

// Whatever is not x or vx takes the second return, so y, vy, total energy and drift all give the
// plot across the string.
PhaseScales PhaseScalesOf(int type) {
  if (type == quantityX || type == quantityVx) return {phaseAlongScale, xGraphScale, vxGraphScale};
  return {phaseAcrossScale, yGraphScale, vyGraphScale};
}

// Tics as the time graphs of the same quantities have them.
static double TicSpacing(int quantityScale) {
  const WorldRange& r = scales[quantityScale];
  if (quantityScale == yGraphScale) return runLayout.yTicSpacing;
  if (quantityScale == vyGraphScale) return runLayout.vyTicSpacing;
  // Four intervals over the range: one from -2 to 2 gets tics 1 apart.
  return (r.yMax - r.yMin) / 4;
}

static void DrawPhaseAxes(const PhaseScales& s) {
  SelectScale(s.plot);
  DrawAxes(0, 0, TicSpacing(s.place), TicSpacing(s.velocity));
}

static void SetUpPhasePlot(int viewport, int16_t type) {
  const PhaseScales s = PhaseScalesOf(type);
  EraseViewport(viewport);
  DrawPhaseAxes(s);
  PutTitle(titleBelow, runLayout.graphUnits[s.place].yUnit);
  PutTitle(titleLeft, runLayout.graphUnits[s.velocity].yUnit);
}

void SetUpPhasePlots() {
  SetUpPhasePlot(leftGraphViewport, model.type1);
  SetUpPhasePlot(rightGraphViewport, model.type2);
}

// The axes cross inside the plot, where the redraw erases them, so they are drawn again with
// it; their labels fall on those drawn when the run began.
static void DrawPhasePlot(int viewport, int16_t atom, int16_t type, const TimeHistory& place,
                          const TimeHistory& velocity) {
  const PhaseScales s = PhaseScalesOf(type);
  EraseViewport(viewport);
  DrawPhaseAxes(s);
  PutTitle(titleInside, "Mass #" + FormatReal(atom, 1, 0));
  SelectViewport(viewport);
  SetColor(curveColour);
  PlotSeries(place, velocity, model.sampleCount);
}

void DrawPhasePlots() {
  DrawPhasePlot(leftGraphViewport, model.atom1, model.type1, phasePlace1, phaseVelocity1);
  // The first plot leaves the colour at its curve's 15, so it is set back before the second draws
  // its axes and title; the first takes whatever colour the caller has set.
  SetColor(frameColour);
  DrawPhasePlot(rightGraphViewport, model.atom2, model.type2, phasePlace2, phaseVelocity2);
}
