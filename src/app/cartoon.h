// The lower panel of the run display: the string in its current shape in its viewport, springs
// as lines and masses as discs, with the simulated time inside its top edge.
#pragma once

#include <string>

void SetUpCartoon();  // frame, axes and axis titles, in the current colour
// The time, the springs and the masses; the viewport is not blanked first.
void DrawCartoon();
// "Time: " and the clock with three decimals, or in exponent form when that would not fit
// inside the viewport.
std::string TimeTitle(double time);
// A filled disc of horizontal radius r pixels centred on the world point (wx, wy) of the
// current viewport and scale, its height corrected for the mode's aspect ratio.
void DrawMassDisc(double wx, double wy, double r, int colour);
