// The energy display: where the string's energy sits, as one yellow bar per point for its
// kinetic energy and one light blue bar per spring for its potential energy, along the string
// in its viewport.
#pragma once

// Energies of the stored numbers as they stand. The potential energy of spring i, between
// points i and i+1, is counted beyond what it holds in the straight string at rest, so it is
// 0 there and negative for a spring shorter than l (but longer than L0).
double KineticEnergy(int i);
double PotentialEnergy(int i);

void SetUpEnergyDisplay();  // frame, axes and axis titles, in the current colour
void DrawEnergyDisplay();   // the whole panel for the current state
// The next bar: from one column right of the last bar's right edge to the column of the
// world position xc + barSpan/2, from the baseline up to energy e. Not drawn when it has no
// height; its right edge counts all the same.
void DrawEnergyBar(double xc, double e, int colour);
