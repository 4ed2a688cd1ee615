// The normal-mode display: one bar for each mode n = 1 to N of the energy in it, on a
// logarithmic scale from the energy at the start down twelve decades, in the energy display's
// viewport; the mode of the starting harmonic in yellow.
#pragma once

#include <string>

constexpr int modeDecades = 12;

// The decades of the scale, as the logarithms of its bottom and its top: the top is the
// energy at the last start, or 10^0 when the start held none.
struct ModeScaleRange {
  double bottom;
  double top;
};
ModeScaleRange ModeScaleRangeOf(double startEnergy);

// "10^-3": a power of ten as the labels write it.
std::string PowerOfTenLabel(int p);

void SetUpModeDisplay();  // frame, scale, decade labels and mode numbers, in the current colour
void DrawModeDisplay();   // the whole panel for the current state
// What a click at the world point wx across the panel reads: "mode n : energy E" for the
// mode nearest it.
std::string ModeReadOut(double wx);
