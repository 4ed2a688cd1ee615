// A series of points drawn as one connected line in the current viewport, with a scale of
// its own when scale 0 is current.
#pragma once

// Series arrays hold points 1 to seriesCapacity; entry 0 is unused.
constexpr int seriesCapacity = 401;
using SeriesArray = double[seriesCapacity + 1];

// The line through points 1 to n in the current colour, viewport and scale; when scale 0 is
// current it is first fitted to the data by AutoScale. n above the capacity is taken as the
// capacity, below 1 as 1: point 1 is always used (for the scale and the drawing position),
// and one point draws no line.
void PlotSeries(const SeriesArray& xs, const SeriesArray& ys, int n);
// PlotSeries's line from point `first` on, 1 to n: drawn over the line PlotSeries drew to that
// point with the same scale and colour, it gives PlotSeries's pixels to point n.
void PlotSeriesFrom(const SeriesArray& xs, const SeriesArray& ys, int first, int n);

// Defines scale sNum from points 1 to n (bounds rounded outwards to whole steps, a power of
// ten each), makes it current and draws axes with a tic per step. Values that are not finite
// are left out of the bounds; a count below 1 uses point 1 alone.
void AutoScale(int sNum, const SeriesArray& xs, const SeriesArray& ys, int n);
