#include "graphics/numbers.h"

#include <cfenv>
#include <charconv>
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

// What snprintf's "%*.*f" writes: to_chars is specified to give printf's digits, at a tenth
// of its cost where the library has it; the clock is written at every frame.
static std::string FixedPoint(double v, int width, int decimals) {
#if defined(__cpp_lib_to_chars)
  char digits[400];
  if (std::isfinite(v)) {
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
    if (error == std::errc()) {
      const size_t length = static_cast<size_t>(end - digits);
      std::string text(length < static_cast<size_t>(width) ? width - length : 0, ' ');
      text.append(digits, length);
      return text;
    }
  }
#endif
  char text[512];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

std::string FormatReal(double v, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  if (width < 0) width = 0;
  if (width > 80) width = 80;
  std::string result = FixedPoint(v, width, decimals);
  if (result.size() > 80) result.resize(80);
  return result;
}
