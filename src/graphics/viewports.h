// Numbered viewports (pixel rectangles of the screen) and scales (world ranges), and the
// mapping of world points through the current scale into the current viewport.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int tableSize = 20;  // viewport and scale numbers 0 to 19

struct PixelRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  bool operator==(const PixelRect&) const = default;
};

struct WorldRange {
  double xMin;
  double yMin;
  double xMax;
  double yMax;
  bool operator==(const WorldRange&) const = default;
};

// An entry never defined holds zeros.
extern PixelRect viewports[tableSize];
extern WorldRange scales[tableSize];

// Screen fractions: x from the left edge, y from the bottom edge.
void DefineViewport(int vNum, double xLow, double xHigh, double yLow, double yHigh);
void EraseViewport(int vNum);
void SelectViewport(int vNum);
void DefineScale(int sNum, double xMin, double xMax, double yMin, double yMax);
void SelectScale(int sNum);
// Pixel relative to the current viewport; the point is clamped into the scale first. NaN
// stands for the lower bound, an infinity for the bound it points to; a scale with equal
// bounds maps to pixel 0 on that axis.
void WorldToScreen(double x, double y, int& px, int& py);
// Points 0 to n - 1 of xs and ys as WorldToScreen maps each, into pixels.
void WorldToScreenPoints(const double* xs, const double* ys, int n, PointType* pixels);
void WorldLine(double x1, double y1, double x2, double y2);

// End the program through GraphicsFatalError, with the message for a number of 20 or more,
// unless the number lies in 0 to 19. For everything that indexes the tables.
void CheckViewportNumber(int vNum);
void CheckScaleNumber(int sNum);
