#include "graphics/numbers.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>

int RoundFar(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  // nearbyint follows the rounding mode, which is round-half-even unless someone changed it.
  return static_cast<int>(std::nearbyint(v));
}

std::string FormatReal(double v, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  if (width < 0) width = 0;
  if (width > 80) width = 80;
  char text[512];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  std::string result(text);
  if (result.size() > 80) result.resize(80);
  return result;
}
