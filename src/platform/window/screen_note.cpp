#include "platform/window/screen_note.h"

#include "platform/platform_core.h"

// As the message line draws it: a raised bar across the screen but its last column, framed,
// at depth 3 with its top face, and the text at the text grid's column 2 of row 1.
std::vector<int> NotePixels(const std::string& text, const TopBandLook& look) {
  const int rows = look.bottom + 1;
  const uint8_t uncovered = 255;  // beyond every colour number
  std::vector<uint8_t> band(static_cast<size_t>(screenWidth) * rows, uncovered);
  const int x1 = 0, y1 = 0, x2 = screenWidth - 2, y2 = look.bottom;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) band[y * screenWidth + x] = static_cast<uint8_t>(look.fillColor);
  const uint8_t f = static_cast<uint8_t>(look.frameColor);
  auto line = [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    BandLine(band.data(), rows, xa, ya, xb, yb, f);
  };
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
  const int depth = 3, up = depth * 3 / 4;
  line(x2, y2, x2 + depth, y2 - up);
  line(x2 + depth, y2 - up, x2 + depth, y1 - up);
  line(x2, y1, x2 + depth, y1 - up);
  line(x2 + depth, y1 - up, x1 + depth, y1 - up);
  line(x1 + depth, y1 - up, x1, y1);
  BandText(band.data(), rows, look.textX, look.textY, text.substr(0, 80),
           static_cast<uint8_t>(look.textColor));
  std::vector<int> pixels(band.size());
  for (size_t i = 0; i < band.size(); ++i) pixels[i] = band[i] == uncovered ? -1 : band[i];
  return pixels;
}
