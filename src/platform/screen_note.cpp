#include "platform/screen_note.h"

#include <cstdlib>

#include "platform/platform.h"

static const uint8_t noteGlyphs[256][8] = {
#include "font8x8_glyphs.inc"
};

namespace {

struct Band {
  std::vector<int>& pixels;
  int rows;
  void Plot(int64_t x, int64_t y, int c) {
    if (x >= 0 && x < screenWidth && y >= 0 && y < rows) pixels[y * screenWidth + x] = c;
  }
};

// The pages' lines: walked from the end with the smaller major coordinate, step k landing on
// the minor axis at floor((2 k |minor| + major) / (2 major)).
void BandLine(Band& band, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int c) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  if (da < 0) {
    a1 += da;
    b1 += db;
    da = -da;
    db = -db;
  }
  int64_t minorStep = db < 0 ? -1 : 1;
  for (int64_t k = 0; k <= da; ++k) {
    int64_t q = da == 0 ? 0 : (2 * k * std::llabs(db) + da) / (2 * da);
    int64_t a = a1 + k, b = b1 + minorStep * q;
    band.Plot(xMajor ? a : b, xMajor ? b : a, c);
  }
}

}  // namespace

// As the message line draws it: a raised bar across the screen but its last column, framed,
// at depth 3 with its top face, and the text at the text grid's column 2 of row 1.
std::vector<int> NotePixels(const std::string& text, const NoteLook& look) {
  const int rows = look.bandBottom + 1;
  std::vector<int> pixels(static_cast<size_t>(screenWidth) * rows, -1);
  Band band{pixels, rows};
  const int x1 = 0, y1 = 0, x2 = screenWidth - 2, y2 = look.bandBottom;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) band.Plot(x, y, look.fillColor);
  const int f = look.frameColor;
  BandLine(band, x1, y1, x2, y1, f);
  BandLine(band, x2, y1, x2, y2, f);
  BandLine(band, x2, y2, x1, y2, f);
  BandLine(band, x1, y2, x1, y1, f);
  const int depth = 3, up = depth * 3 / 4;
  BandLine(band, x2, y2, x2 + depth, y2 - up, f);
  BandLine(band, x2 + depth, y2 - up, x2 + depth, y1 - up, f);
  BandLine(band, x2, y1, x2 + depth, y1 - up, f);
  BandLine(band, x2 + depth, y1 - up, x1 + depth, y1 - up, f);
  BandLine(band, x1 + depth, y1 - up, x1, y1, f);
  const std::string shown = text.substr(0, 80);
  for (size_t i = 0; i < shown.size(); ++i) {
    const uint8_t* glyph = noteGlyphs[static_cast<unsigned char>(shown[i])];
    for (int gy = 0; gy < 8; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (glyph[gy] & (0x80 >> gx))
          band.Plot(look.textX + static_cast<int64_t>(i) * 8 + gx, look.textY + gy, look.textColor);
  }
  return pixels;
}
