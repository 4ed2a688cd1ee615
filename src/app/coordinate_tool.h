// The run menu's "Values": reads world coordinates off the run display with the mouse, or
// with a crosshair that the keys move, and writes them, with the graph's names and units, on
// the message line.
#pragma once

#include <string>

// One click: the world point in the clicked graph's own units (seconds across a time
// graph), that graph's names and units, or outside when it lay in none of them.
struct MeasuredPoint {
  double wx = 0;
  double wy = 0;
  std::string xName;
  std::string yName;
  std::string xUnit;
  std::string yUnit;
  // What the message line shows instead of ShowCoordinates' words: a mode and its energy, or
  // an energy or drift in exponent form; "" for every other graph.
  std::string readOut;
  bool outside = true;
};

// Measures clicks until one lands outside every graph. The arrow keys move a crosshair over
// the display, from the cartoon's centre, crosshairCoarseStep pixels a press or one after
// Space (which switches between the two); Enter measures the point under it as a click there
// would. Esc, or any other key, ends the tool. With a mouse the crosshair shows from the first
// of these keys, without one from the start.
void MeasureValues();
constexpr int crosshairCoarseStep = 8;
MeasuredPoint MeasureClick();             // waits for one click
MeasuredPoint MeasureAt(int px, int py);  // the point of a screen pixel
void ShowCoordinates(double wx, double wy, const std::string& xName, const std::string& yName,
                     const std::string& xUnit, const std::string& yUnit);
