// The two time graphs of the run display: the histories of the two traced quantities, their
// horizontal axis, and the graphs themselves in their two viewports.
#pragma once

#include "app/run_layout.h"  // timeAxisScale

constexpr int historyCapacity = 401;  // the length of a series that the plotting takes
constexpr int historyLength = 201;    // entries in use: one sweep of 200 frames plus its start

// Indexed from 1 to historyCapacity, as the plotting reads it; entry 0 is never used.
using TimeHistory = double[historyCapacity + 1];

extern TimeHistory sampleAxis;  // entry j holds j - 1 for j = 1 to historyLength
extern TimeHistory history1;    // quantity type1 of mass atom1
extern TimeHistory history2;    // quantity type2 of mass atom2
extern TimeHistory sampleTimes;  // the clock, in seconds, at each sample of the two
// The phase plots' histories of each traced mass: its place and velocity along the direction
// of its traced quantity (across the string for an energy, which has none).
extern TimeHistory phasePlace1;
extern TimeHistory phaseVelocity1;
extern TimeHistory phasePlace2;
extern TimeHistory phaseVelocity2;

void FillSampleAxis();

// One sample of each traced quantity into entry sampleCount + 1, wrapping after
// historyLength. The x quantity records the displacement from rest, x - atom * l, so that it
// lies inside the x graph's scale, which is symmetric about 0. The total energy and its drift
// are the whole string's, whatever the traced index. Otherwise a traced index outside 0 to N+1
// records 0; a type code that names no quantity leaves the entry as it was.
void RecordSample();

// A type code that the quantity table does not list names no graph: its viewport is erased
// and framed and stays empty.
bool GraphedType(int type);

// The static part of both graphs, in the current colour. The energy's and the drift's graphs
// are fitted to the sweep so far, and fitted again, axes and labels, at every redraw.
void SetUpTimeGraphs();
// Axes and axis titles of one graph for type code t, in the viewport just erased. With
// displayEvery or dt of 0 or below the time range is empty or reversed: the time axis then
// shrinks to its origin and gets no tics, the vertical axis is drawn as always.
void SetUpTimeAxes(int t);
// Both graphs, in full or, where the page shows them as last drawn there with nothing drawn
// over them since, by adding the line through the samples appended since.
void DrawTimeGraphs();
// Whether they may be added to; always, but for tests and benchmarks that compare.
extern bool addToTimeGraphs;
