// The phase plots: for each traced mass its velocity against its place along the direction
// of its traced quantity (vy against y for y or vy, vx against x from rest for x or vx, across
// the string for an energy), drawn as the sweep goes, in the time graphs' two viewports and
// in the ranges of their graphs.
#pragma once

// The scale of the phase plot of a traced quantity, and the scales of the graphs of place and
// velocity whose ranges, tics and units it takes across and up.
struct PhaseScales {
  int plot;
  int place;
  int velocity;
};
PhaseScales PhaseScalesOf(int type);

void SetUpPhasePlots();  // the static part of both plots, in the current colour
void DrawPhasePlots();   // both plots redrawn in full
