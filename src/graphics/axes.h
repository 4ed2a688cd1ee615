// Axis lines, tics on the frame of the current scale with their numbered labels, and titles
// beside, above, below or inside the current viewport.
#pragma once

#include <string>

// A tic label holds at most this many characters; a longer number is cut.
constexpr int ticLabelLength = 5;

// Axes crossing at the world point (x0, y0); tics every xTic along x and every yTic along y.
// A spacing of zero or below draws no tics for that axis. A range more than 100 times its
// spacing is reported on the message line, waits for a key and draws nothing; the caller's
// drawing colour is kept and the current viewport, unclipped, is the drawing area again, so
// that a line drawn next still lands in it. Leaves the current viewport as the drawing area
// without clipping once a label is drawn.
void DrawAxes(double x0, double y0, double xTic, double yTic);

// The label text of the tic at t on an axis with spacing s: fixed-point with the decimals the
// spacing asks for, cut to five characters, as long as that reads true (nearer its own tic
// than either neighbour). Otherwise a form that does within five characters: no leading zero,
// an exponent form such as 4E4, fewer decimals; or no label at all.
std::string XTicLabel(double t, double s);
std::string YTicLabel(double t, double s);

// Title positions relative to the current viewport.
constexpr int titleLeft = 0;    // vertical, reading upwards: the y-axis title
constexpr int titleRight = 1;   // vertical, reading upwards
constexpr int titleAbove = 2;
constexpr int titleBelow = 3;   // the x-axis title
constexpr int titleInside = 4;  // inside, near the top

// Leaves the current viewport as the drawing area without clipping. Other positions draw
// nothing.
void PutTitle(int position, const std::string& text);
// The text settings PutTitle leaves: the graphs' font and size, horizontal, justified left and
// top.
void TitleTextDefaults();
