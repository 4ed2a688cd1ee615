// The two pages of the graphics screen and every drawing primitive, shared by every backend.
// Drawing goes to the active page through one clip rectangle in screen coordinates: the
// drawing area's part on the screen when clipping is on, the screen otherwise.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform_core.h"
#include "platform/screen_text.h"

static const uint8_t glyphs[256][8] = {
#include "font8x8_glyphs.inc"
};

// On a cache line, so that every row of a page starts on one.
struct alignas(64) PageState {
  uint8_t pixels[pageCount][screenHeight][screenWidth];
  // Drawing goes only to the active page, so a page never made active still holds the zeros
  // the program started with; clearing it would only bring its memory in for nothing, a
  // sizeable part of the replay's start.
  bool everActive[pageCount] = {true};
  int active = 0;
  int visual = 0;
  uint64_t visualGeneration = 0;
  // The drawing area in screen coordinates, and the rectangle that drawing is clipped to: its
  // part on the screen when clipping is on (empty when it lies wholly off), the screen
  // otherwise. The area's corners may lie anywhere, so sums with them are taken in 64 bits.
  int64_t areaLeft = 0;
  int64_t areaTop = 0;
  int64_t areaRight = screenWidth - 1;
  int64_t areaBottom = screenHeight - 1;
  bool clip = true;
  int clipLeft = 0;
  int clipTop = 0;
  int clipRight = screenWidth - 1;
  int clipBottom = screenHeight - 1;
  int color = 15;
  int fillPattern = solidFill;
  int fillColor = 15;
  int direction = horizDir;
  int charSize = 1;
  int horiz = leftText;
  int vert = topText;
  int x = 0;  // current position, drawing-area coordinates
  int y = 0;
  bool changed = false;  // a pixel of the active page changed during the current operation
  struct Watch {
    int left = 0, top = 0, right = -1, bottom = -1;
    uint64_t changes = 0;
  } watches[pageCount];
};

static PageState pages;

// ---- Pixels --------------------------------------------------------------------------------

// The clip rectangle and the active page in locals, for operations that plot many single
// pixels: a store through the byte pointer could otherwise alias every field of pages.
struct Plotter {
  int64_t originX, originY;  // the drawing area's corner on the screen
  int64_t clipLeft, clipTop, clipRight, clipBottom;
  uint8_t* page;
  bool changed;
  bool track;  // whether changes matter: the page is on show
};

static Plotter StartPlotter() {
  return {pages.areaLeft, pages.areaTop, pages.clipLeft, pages.clipTop, pages.clipRight,
          pages.clipBottom, &pages.pixels[pages.active][0][0], false,
          pages.active == pages.visual};
}

// Screen coordinates; clipped.
static inline void PlotScreen(Plotter& p, int64_t sx, int64_t sy, uint8_t c) {
  if (sx < p.clipLeft || sx > p.clipRight || sy < p.clipTop || sy > p.clipBottom) return;
  uint8_t& pixel = p.page[sy * screenWidth + sx];
  p.changed |= pixel != c;
  pixel = c;
}

static void FinishPlotter(const Plotter& p) { pages.changed |= p.changed; }

// Whether n bytes from p all hold c, eight at a time.
static bool AllBytesAre(const uint8_t* p, size_t n, uint8_t c) {
  const uint64_t pattern = c * uint64_t{0x0101010101010101};
  uint64_t differ = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    differ |= word ^ pattern;
  }
  for (; i < n; ++i) differ |= p[i] ^ c;
  return differ == 0;
}

// The bytes of a word that the first n pixels of a row take, for n of 0 to 8.
static constexpr std::array<uint64_t, 9> FirstBytes() {
  std::array<uint64_t, 9> masks{};
  for (int n = 1; n <= 8; ++n) masks[n] = masks[n - 1] | uint64_t{0xFF} << (8 * (n - 1));
  return masks;
}
static constexpr std::array<uint64_t, 9> firstBytes = FirstBytes();

// n pixels of colour c from `from` on a page; when tracked, whether any was another colour. A
// row of up to 16 pixels, as a disc's are, is two words with the bytes around it kept: a call
// to memset costs more than it. The words stay within the pages.
template <bool track>
static inline bool FillRow(uint8_t* from, size_t n, uint8_t c) {
  const uint8_t* const end = &pages.pixels[0][0][0] + sizeof pages.pixels;
  if (n <= 16 && from + 16 <= end) {
    const uint64_t colour = c * uint64_t{0x0101010101010101};
    const uint64_t low = firstBytes[n < 8 ? n : 8], high = firstBytes[n > 8 ? n - 8 : 0];
    uint64_t first, second;
    std::memcpy(&first, from, 8);
    std::memcpy(&second, from + 8, 8);
    bool changed = false;
    if constexpr (track) changed = (((first ^ colour) & low) | ((second ^ colour) & high)) != 0;
    first = (first & ~low) | (colour & low);
    second = (second & ~high) | (colour & high);
    std::memcpy(from, &first, 8);
    std::memcpy(from + 8, &second, 8);
    return changed;
  }
  bool changed = false;
  if constexpr (track) changed = !AllBytesAre(from, n, c);
  std::memset(from, c, n);
  return changed;
}

static inline bool FillRow(uint8_t* from, size_t n, uint8_t c, bool track) {
  return track ? FillRow<true>(from, n, c) : FillRow<false>(from, n, c);
}

// Screen coordinates on the screen, sx1 <= sx2. Whether pixels changed matters only for the
// page on show, and only until the first one does.
static void ScreenSpan(int sx1, int sx2, int sy, uint8_t c) {
  uint8_t* from = &pages.pixels[pages.active][sy][sx1];
  const size_t n = static_cast<size_t>(sx2 - sx1) + 1;
  if (FillRow(from, n, c, pages.active == pages.visual && !pages.changed)) pages.changed = true;
}

// The rectangle from (sx1, sy1) to (sx2, sy2) of the screen, on the screen, sx1 <= sx2.
static void ScreenRectangle(int sx1, int sy1, int sx2, int sy2, uint8_t c) {
  if (sy1 > sy2) return;
  uint8_t* from = &pages.pixels[pages.active][sy1][sx1];
  const size_t n = static_cast<size_t>(sx2 - sx1) + 1;
  const bool onShow = pages.active == pages.visual;
  bool known = !onShow || pages.changed;  // nothing more to find out
  for (int sy = sy1; sy <= sy2; ++sy, from += screenWidth)
    if (FillRow(from, n, c, !known)) known = true;
  if (onShow) pages.changed = known;
}

// A row of pixels from x1 to x2 inclusive (x1 <= x2), drawing-area coordinates; clipped.
static void Span(int64_t x1, int64_t x2, int64_t y, uint8_t c) {
  int64_t sy = pages.areaTop + y;
  if (sy < pages.clipTop || sy > pages.clipBottom) return;
  int64_t sx1 = std::max<int64_t>(pages.areaLeft + x1, pages.clipLeft);
  int64_t sx2 = std::min<int64_t>(pages.areaLeft + x2, pages.clipRight);
  if (sx1 <= sx2)
    ScreenSpan(static_cast<int>(sx1), static_cast<int>(sx2), static_cast<int>(sy), c);
}

// A drawing that may change pixels of the screen rectangle given, clipped, counts as a change
// of the active page's watched area when the two meet.
static void NoteDrawingWithin(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  PageState::Watch& w = pages.watches[pages.active];
  if (std::max<int64_t>(left, pages.clipLeft) <= w.right &&
      w.left <= std::min<int64_t>(right, pages.clipRight) &&
      std::max<int64_t>(top, pages.clipTop) <= w.bottom &&
      w.top <= std::min<int64_t>(bottom, pages.clipBottom))
    ++w.changes;
}

// Every operation that may draw starts with BeginDrawing and ends with EndDrawing, so that
// the visual generation counts operations that changed what is shown, not pixels.
static void BeginDrawing() {
  pages.changed = false;
  NoteDrawingWithin(pages.clipLeft, pages.clipTop, pages.clipRight, pages.clipBottom);
}

// For an operation that knows the rectangle its pixels lie in.
static void BeginDrawingWithin(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  pages.changed = false;
  NoteDrawingWithin(left, top, right, bottom);
}

static void EndDrawing() {
  if (pages.changed && pages.active == pages.visual) ++pages.visualGeneration;
  pages.changed = false;
}

static uint8_t FillColour() {
  return static_cast<uint8_t>(pages.fillPattern == emptyFill ? 0 : pages.fillColor);
}

// ---- Lines ---------------------------------------------------------------------------------

// Whether drawing on the active page can change what is shown: only then does an operation
// look at the pixels it overwrites.
static bool DrawingOnShow() { return pages.active == pages.visual; }

// A column of pixels from y1 to y2 inclusive (y1 <= y2), drawing-area coordinates; clipped.
static void Column(int64_t x, int64_t y1, int64_t y2, uint8_t c) {
  int64_t sx = pages.areaLeft + x;
  if (sx < pages.clipLeft || sx > pages.clipRight) return;
  int64_t sy1 = std::max<int64_t>(pages.areaTop + y1, pages.clipTop);
  int64_t sy2 = std::min<int64_t>(pages.areaTop + y2, pages.clipBottom);
  if (sy1 > sy2) return;
  // A local pointer: a store through it could otherwise alias every field of pages.
  uint8_t* p = &pages.pixels[pages.active][sy1][sx];
  const int64_t n = sy2 - sy1 + 1;
  bool changed = false;
  if (DrawingOnShow())
    for (int64_t i = 0; i < n; ++i) changed |= p[i * screenWidth] != c;
  for (int64_t i = 0; i < n; ++i) p[i * screenWidth] = c;
  pages.changed |= changed;
}

// floor(n / d) and ceil(n / d), d > 0.
static __int128 FloorDiv(__int128 n, __int128 d) {
  __int128 q = n / d;
  return n % d != 0 && n < 0 ? q - 1 : q;
}

static __int128 CeilDiv(__int128 n, __int128 d) {
  __int128 q = n / d;
  return n % d != 0 && n > 0 ? q + 1 : q;
}

// The steps of a line within the clip rectangle, walked without a test for each pixel: `at`
// the first pixel's offset in the page, the minor offset's remainder r as WalkLine keeps it.
template <bool track>
static bool WalkSteps(uint8_t* page, int64_t at, int64_t steps, int64_t aStride,
                      int64_t bStep, int64_t r, int64_t twoAdb, int64_t twoDa, uint8_t c) {
  bool changed = false;
  for (int64_t k = 0; k < steps; ++k) {
    if constexpr (track) changed |= page[at] != c;
    page[at] = c;
    at += aStride;
    r += twoAdb;
    if (r >= twoDa) {
      r -= twoDa;
      at += bStep;
    }
  }
  return changed;
}

// Both end points included. Along the major axis, step k lands on the minor axis at
// round(k * minor / major), halves away from the start; the line is always walked from the
// end with the smaller major coordinate, so that a line and its reverse are the same pixels.
// Only the steps that land within the clip rectangle are walked: the major axis's span gives
// some, and as the minor offset only grows, the steps that keep it within the rectangle's
// other span are another run of them, found by two divisions. So far-off end points cost
// nothing and no pixel is tested. End points may lie beyond int's range, as those that shapes
// derive from far-off arguments do.
static void WalkLine(Plotter& plotter, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                     uint8_t c) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // The major axis as (a, b): a the major coordinate, b the minor one.
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  if (da < 0) {
    a1 += da;
    b1 += db;
    da = -da;
    db = -db;
  }
  int64_t minorStep = db < 0 ? -1 : 1;
  int64_t adb = std::llabs(db);
  int64_t aStride = xMajor ? 1 : screenWidth, bStride = xMajor ? screenWidth : 1;
  int64_t bStep = minorStep * bStride;
  // A line with both ends in the rectangle, as most are, is walked whole from its start.
  const int64_t sx1 = plotter.originX + x1, sy1 = plotter.originY + y1;
  const int64_t sx2 = plotter.originX + x2, sy2 = plotter.originY + y2;
  if (std::min(sx1, sx2) >= plotter.clipLeft && std::max(sx1, sx2) <= plotter.clipRight &&
      std::min(sy1, sy2) >= plotter.clipTop && std::max(sy1, sy2) <= plotter.clipBottom) {
    const int64_t at = xMajor ? (plotter.originY + b1) * screenWidth + plotter.originX + a1
                              : (plotter.originY + a1) * screenWidth + plotter.originX + b1;
    if (plotter.track)
      plotter.changed |= WalkSteps<true>(plotter.page, at, da + 1, aStride, bStep, da, 2 * adb,
                                         2 * da, c);
    else
      WalkSteps<false>(plotter.page, at, da + 1, aStride, bStep, da, 2 * adb, 2 * da, c);
    return;
  }
  int64_t low = xMajor ? plotter.clipLeft - plotter.originX : plotter.clipTop - plotter.originY;
  int64_t high =
      xMajor ? plotter.clipRight - plotter.originX : plotter.clipBottom - plotter.originY;
  int64_t kFirst = std::max<int64_t>(0, low - a1);
  int64_t kLast = std::min<int64_t>(da, high - a1);
  // The minor offset at step k, q(k) = floor((2 k adb + da) / (2 da)), runs from 0 to adb; on
  // the screen the minor coordinate is bBase + minorStep * q(k), which the rectangle limits to
  // q within [qLow, qHigh].
  int64_t aOrigin = xMajor ? plotter.originX : plotter.originY;
  int64_t bBase = (xMajor ? plotter.originY : plotter.originX) + b1;
  int64_t bLow = xMajor ? plotter.clipTop : plotter.clipLeft;
  int64_t bHigh = xMajor ? plotter.clipBottom : plotter.clipRight;
  int64_t qLow = minorStep > 0 ? bLow - bBase : bBase - bHigh;
  int64_t qHigh = minorStep > 0 ? bHigh - bBase : bBase - bLow;
  if (qHigh < 0 || qLow > adb) return;
  __int128 twoDa = 2 * static_cast<__int128>(da), twoAdb = 2 * static_cast<__int128>(adb);
  if (qLow > 0)
    kFirst = static_cast<int64_t>(std::max<__int128>(kFirst, CeilDiv(twoDa * qLow - da, twoAdb)));
  if (qHigh < adb)
    kLast = static_cast<int64_t>(
        std::min<__int128>(kLast, FloorDiv(twoDa * (qHigh + 1) - da - 1, twoAdb)));
  if (kFirst > kLast) return;
  // q and its remainder at the first step walked; a walk from step 0 needs no division.
  int64_t q = 0, r = da;
  if (kFirst != 0) {
    __int128 start = twoAdb * kFirst + da;
    q = static_cast<int64_t>(start / twoDa);
    r = static_cast<int64_t>(start % twoDa);
  }
  int64_t at = (aOrigin + a1 + kFirst) * aStride + (bBase + minorStep * q) * bStride;
  int64_t steps = kLast - kFirst + 1;
  if (plotter.track)
    plotter.changed |= WalkSteps<true>(plotter.page, at, steps, aStride, bStep, r, 2 * adb,
                                       2 * da, c);
  else
    WalkSteps<false>(plotter.page, at, steps, aStride, bStep, r, 2 * adb, 2 * da, c);
}

static void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c) {
  if (y1 == y2) {
    Span(std::min(x1, x2), std::max(x1, x2), y1, c);
    return;
  }
  if (x1 == x2) {
    Column(x1, std::min(y1, y2), std::max(y1, y2), c);
    return;
  }
  Plotter plotter = StartPlotter();
  WalkLine(plotter, x1, y1, x2, y2, c);
  FinishPlotter(plotter);
}

static void DrawRectangle(int x1, int y1, int x2, int y2, uint8_t c) {
  DrawLine(x1, y1, x2, y1, c);
  DrawLine(x2, y1, x2, y2, c);
  DrawLine(x2, y2, x1, y2, c);
  DrawLine(x1, y2, x1, y1, c);
}

static void FillRectangle(int x1, int y1, int x2, int y2, uint8_t c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int64_t top = std::max<int64_t>(pages.areaTop + y1, pages.clipTop);
  int64_t bottom = std::min<int64_t>(pages.areaTop + y2, pages.clipBottom);
  int64_t left = std::max<int64_t>(pages.areaLeft + x1, pages.clipLeft);
  int64_t right = std::min<int64_t>(pages.areaLeft + x2, pages.clipRight);
  if (left > right) return;
  ScreenRectangle(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                  static_cast<int>(bottom), c);
}

// ---- Start and settings ----------------------------------------------------------------

static void SetClipRectangle() {
  if (pages.clip) {
    pages.clipLeft = static_cast<int>(std::clamp<int64_t>(pages.areaLeft, 0, screenWidth));
    pages.clipTop = static_cast<int>(std::clamp<int64_t>(pages.areaTop, 0, screenHeight));
    pages.clipRight = static_cast<int>(std::clamp<int64_t>(pages.areaRight, -1, screenWidth - 1));
    pages.clipBottom =
        static_cast<int>(std::clamp<int64_t>(pages.areaBottom, -1, screenHeight - 1));
  } else {
    pages.clipLeft = 0;
    pages.clipTop = 0;
    pages.clipRight = screenWidth - 1;
    pages.clipBottom = screenHeight - 1;
  }
}

void GraphDefaults() {
  pages.color = 15;
  pages.fillPattern = solidFill;
  pages.fillColor = 15;
  pages.direction = horizDir;
  pages.charSize = 1;
  pages.horiz = leftText;
  pages.vert = topText;
  SetViewPort(0, 0, screenWidth - 1, screenHeight - 1, true);
}

void ClearPages() {
  for (int page = 0; page < pageCount; ++page) {
    if (pages.everActive[page]) std::memset(pages.pixels[page], 0, sizeof pages.pixels[page]);
    pages.everActive[page] = page == 0;
    ++pages.watches[page].changes;
  }
  pages.active = 0;
  pages.visual = 0;
  ++pages.visualGeneration;
  ForgetScreenText();
  GraphDefaults();
}

uint64_t VisualGeneration() { return pages.visualGeneration; }

const uint8_t* PageRow(int page, int y) {
  page = std::clamp(page, 0, pageCount - 1);
  y = std::clamp(y, 0, screenHeight - 1);
  return pages.pixels[page][y];
}

// Corners off the screen are kept as they are, so that drawing still counts from the corner
// asked for; only the part on the screen can be drawn on. An area with its corners the wrong
// way round is refused, leaving the old one.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 > x2 || y1 > y2) return;
  pages.areaLeft = x1;
  pages.areaTop = y1;
  pages.areaRight = x2;
  pages.areaBottom = y2;
  pages.clip = clip;
  SetClipRectangle();
  pages.x = 0;
  pages.y = 0;
}

void ClearViewPort() {
  BeginDrawing();
  // The whole area's part on the screen, even when clipping is off.
  int left = static_cast<int>(std::max<int64_t>(pages.areaLeft, 0));
  int right = static_cast<int>(std::min<int64_t>(pages.areaRight, screenWidth - 1));
  int top = static_cast<int>(std::max<int64_t>(pages.areaTop, 0));
  int bottom = static_cast<int>(std::min<int64_t>(pages.areaBottom, screenHeight - 1));
  if (left <= right)
    ScreenRectangle(left, top, right, bottom, 0);
  EndDrawing();
  pages.x = 0;
  pages.y = 0;
}

int GetMaxX() { return screenWidth - 1; }

int GetMaxY() { return screenHeight - 1; }

// 640 x 350 on a 4:3 display: a pixel is (4/640) / (3/350) = 0.7292 of its height wide.
void GetAspectRatio(int& xAsp, int& yAsp) {
  xAsp = 7292;
  yAsp = 10000;
}

void SetColor(int color) { pages.color = color & 15; }

int GetColor() { return pages.color; }

// Every pattern but the empty one fills solidly; the program uses only solid fills.
void SetFillStyle(int pattern, int color) {
  pages.fillPattern = pattern;
  pages.fillColor = color & 15;
}

// ---- Drawing -------------------------------------------------------------------------------

void Line(int x1, int y1, int x2, int y2) {
  BeginDrawing();
  DrawLine(x1, y1, x2, y2, static_cast<uint8_t>(pages.color));
  EndDrawing();
}

void MoveTo(int x, int y) {
  pages.x = x;
  pages.y = y;
}

void LineTo(int x, int y) {
  Line(pages.x, pages.y, x, y);
  pages.x = x;
  pages.y = y;
}

void Rectangle(int x1, int y1, int x2, int y2) {
  BeginDrawing();
  DrawRectangle(x1, y1, x2, y2, static_cast<uint8_t>(pages.color));
  EndDrawing();
}

void DrawPoly(int pointCount, const PointType* points) {
  BeginDrawing();
  for (int i = 0; i + 1 < pointCount; ++i)
    DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
             static_cast<uint8_t>(pages.color));
  EndDrawing();
}

// Four corners joined by upright and level edges in turn, as a viewport is erased.
static bool IsUprightRectangle(int pointCount, const PointType* p) {
  if (pointCount != 4) return false;
  return (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y) ||
         (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x);
}

// The fill and outline below in one pass down the rows, each side's pixel put with its row's
// fill instead of by a walk down the side afterwards: the same pixels. Only off the page on
// show, where nothing needs to know what the fill overwrote before the outline did.
static void FramedRectangleInOnePass(int left, int top, int right, int bottom, uint8_t c,
                                     uint8_t fill) {
  const int64_t sLeft = pages.areaLeft + left, sRight = pages.areaLeft + right;
  const int64_t sTop = pages.areaTop + top, sBottom = pages.areaTop + bottom;
  const int64_t from = std::max<int64_t>(sLeft, pages.clipLeft);
  const int64_t to = std::min<int64_t>(sRight, pages.clipRight);
  if (from > to) return;
  const int64_t inFrom = std::max<int64_t>(sLeft + 1, pages.clipLeft);
  const int64_t inTo = std::min<int64_t>(sRight - 1, pages.clipRight);
  const bool leftSide = sLeft >= pages.clipLeft, rightSide = sRight <= pages.clipRight;
  const int64_t first = std::max<int64_t>(sTop, pages.clipTop);
  const int64_t last = std::min<int64_t>(sBottom, pages.clipBottom);
  // Read once: after each call to memset, pages.active would be read again.
  uint8_t* const page = &pages.pixels[pages.active][0][0];
  for (int64_t sy = first; sy <= last; ++sy) {
    uint8_t* row = page + sy * screenWidth;
    if (sy == sTop || sy == sBottom) {
      std::memset(row + from, c, static_cast<size_t>(to - from + 1));
      continue;
    }
    if (inFrom <= inTo) FillRow(row + inFrom, static_cast<size_t>(inTo - inFrom + 1), fill, false);
    if (leftSide) row[sLeft] = c;
    if (rightSide) row[sRight] = c;
  }
}

// What the scan-line fill below makes of such a rectangle, without its work for each row:
// every row but the bottom one, from the left edge to the right one, then the outline.
static void FillUprightRectangle(const PointType* p) {
  BeginDrawing();
  const int left = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
  const int right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  const int top = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
  const int bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  uint8_t c = static_cast<uint8_t>(pages.color);
  if (!DrawingOnShow()) {
    FramedRectangleInOnePass(left, top, right, bottom, c, FillColour());
    EndDrawing();
    return;
  }
  if (top < bottom) FillRectangle(left, top, right, bottom - 1, FillColour());
  for (int i = 0; i < 4; ++i) DrawLine(p[i].x, p[i].y, p[(i + 1) % 4].x, p[(i + 1) % 4].y, c);
  EndDrawing();
}

// Scan-line fill by the even-odd rule at pixel centres. Each edge covers its upper end and
// not its lower one, so a vertex between two edges is counted once; the outline drawn after
// the fill covers the boundary pixels this leaves.
void FillPoly(int pointCount, const PointType* points) {
  if (pointCount < 1) return;
  if (IsUprightRectangle(pointCount, points)) {
    FillUprightRectangle(points);
    return;
  }
  BeginDrawing();
  int64_t yMin = points[0].y, yMax = points[0].y;
  for (int i = 1; i < pointCount; ++i) {
    yMin = std::min<int64_t>(yMin, points[i].y);
    yMax = std::max<int64_t>(yMax, points[i].y);
  }
  yMin = std::max<int64_t>(yMin, pages.clipTop - pages.areaTop);
  yMax = std::min<int64_t>(yMax, pages.clipBottom - pages.areaTop);
  uint8_t fill = FillColour();
  // A row crosses each edge at most once. The heap is taken only for polygons with more
  // points than the program ever draws.
  double nearby[16];
  std::vector<double> far;
  if (pointCount > 16) far.resize(pointCount);
  double* crossings = pointCount > 16 ? far.data() : nearby;
  for (int64_t y = yMin; y <= yMax; ++y) {
    int count = 0;
    for (int i = 0; i < pointCount; ++i) {
      PointType a = points[i];
      PointType b = points[i + 1 < pointCount ? i + 1 : 0];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      // In reals: differences of far-off points need not fit an int. An upright edge's run
      // of 0 puts its crossing where it stands.
      double dy = static_cast<double>(y) - a.y;
      double run = static_cast<double>(b.x) - a.x, rise = static_cast<double>(b.y) - a.y;
      crossings[count++] = a.x + dy * run / rise;
    }
    if (count == 2 && crossings[1] < crossings[0]) std::swap(crossings[0], crossings[1]);
    if (count > 2) std::sort(crossings, crossings + count);
    for (int i = 0; i + 1 < count; i += 2) {
      double from = std::ceil(crossings[i]);
      double to = std::floor(crossings[i + 1]);
      if (from > to) continue;
      // Limit before converting, so that far-off crossings stay within range.
      double limit = 4.0 * screenWidth;
      Span(static_cast<int64_t>(std::max(from, -limit)), static_cast<int64_t>(std::min(to, limit)),
           y, fill);
    }
  }
  uint8_t c = static_cast<uint8_t>(pages.color);
  for (int i = 0; i < pointCount; ++i) {
    PointType a = points[i];
    PointType b = points[(i + 1) % pointCount];
    DrawLine(a.x, a.y, b.x, b.y, c);
  }
  EndDrawing();
}

void Bar(int x1, int y1, int x2, int y2) {
  BeginDrawingWithin(pages.areaLeft + std::min(x1, x2), pages.areaTop + std::min(y1, y2),
                     pages.areaLeft + std::max(x1, x2), pages.areaTop + std::max(y1, y2));
  FillRectangle(x1, y1, x2, y2, FillColour());
  EndDrawing();
}

// The front is filled and outlined; the depth edge runs up and to the right, depth across and
// three quarters of it up, as a box seen from above right. The side and top are outlines.
void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  BeginDrawing();
  uint8_t c = static_cast<uint8_t>(pages.color);
  FillRectangle(x1, y1, x2, y2, FillColour());
  DrawRectangle(x1, y1, x2, y2, c);
  if (depth != 0) {
    // In 64 bits: far-off corners and depths reach beyond int.
    const int64_t d = depth;
    const int64_t up = d * 3 / 4;
    DrawLine(x2, y2, x2 + d, y2 - up, c);
    DrawLine(x2 + d, y2 - up, x2 + d, y1 - up, c);
    if (top) {
      DrawLine(x2, y1, x2 + d, y1 - up, c);
      DrawLine(x2 + d, y1 - up, x1 + d, y1 - up, c);
      DrawLine(x1 + d, y1 - up, x1, y1, c);
    }
  }
  EndDrawing();
}

// Midpoint ellipse. The walk finds the outline's points of one quadrant, offsets from the
// centre, row by row from the top: y never grows and x never shrinks along it, so the last
// point it finds on a row is the one farthest from the centre. Each row of the ellipse is
// filled out to that point, then a second walk draws the outline over the fill. The midpoint
// tests are kept at four times their value so that they stay integers.
struct EllipseWalk {
  int64_t a2, b2;
  int64_t x, y;
  int64_t d;
  bool steep;  // past the point where the slope is -1: stepping down, sometimes across
};

static EllipseWalk StartEllipseWalk(int64_t a, int64_t b) {
  return {a * a, b * b, 0, b, 4 * b * b - 4 * a * a * b + a * a, false};
}

// The next outline point into (px, py); false when the quadrant is done.
static inline bool NextEllipsePoint(EllipseWalk& w, int64_t& px, int64_t& py) {
  if (!w.steep) {
    if (w.b2 * w.x < w.a2 * w.y) {
      px = w.x;
      py = w.y;
      ++w.x;
      if (w.d < 0) {
        w.d += 4 * w.b2 * (2 * w.x + 1);
      } else {
        --w.y;
        w.d += 4 * w.b2 * (2 * w.x + 1) - 8 * w.a2 * w.y;
      }
      return true;
    }
    w.steep = true;
    w.d = w.b2 * (2 * w.x + 1) * (2 * w.x + 1) + 4 * w.a2 * (w.y - 1) * (w.y - 1) -
          4 * w.a2 * w.b2;
  }
  if (w.y < 0) return false;
  px = w.x;
  py = w.y;
  --w.y;
  if (w.d > 0) {
    w.d += 4 * w.a2 - 8 * w.a2 * w.y;
  } else {
    ++w.x;
    w.d += 8 * w.b2 * w.x - 8 * w.a2 * w.y + 4 * w.a2;
  }
  return true;
}

// The rows dy above and below the centre (x, y), out to halfWidth on both sides.
static void EllipseRows(int64_t x, int64_t y, int64_t halfWidth, int64_t dy, uint8_t fill) {
  Span(x - halfWidth, x + halfWidth, y + dy, fill);
  if (dy != 0) Span(x - halfWidth, x + halfWidth, y - dy, fill);
}

// The walk's results for the ellipses of small radii, kept: the outline's points of one
// quadrant and each row's half width (-1 for a row it missed), and the rows again as offsets
// from the centre pixel on a page, so that a disc drawn again and again, as the string's
// masses are, is drawn without walking.
constexpr int storedRadius = 31;
constexpr int storedPoints = 2 * storedRadius + 2;  // a quadrant has at most a + b + 1
struct EllipseRow {
  int32_t offset;  // of the row's first pixel
  int32_t n;
};
struct EllipseShape {
  int64_t a = 0, b = 0;  // 0 for an entry not yet worked out
  int16_t halfWidth[storedRadius + 1];
  int rowCount;
  EllipseRow rows[2 * storedRadius + 1];
  int pointCount;
  int8_t px[storedPoints], py[storedPoints];
};
static EllipseShape ellipseShapes[16];

// The shape of radii a and b, both 1 to storedRadius.
static const EllipseShape& StoredEllipse(int64_t a, int64_t b) {
  EllipseShape& s = ellipseShapes[(a * 5 + b) & 15];
  if (s.a == a && s.b == b) return s;
  s.a = a;
  s.b = b;
  s.pointCount = 0;
  std::fill(std::begin(s.halfWidth), std::end(s.halfWidth), int16_t{-1});
  EllipseWalk w = StartEllipseWalk(a, b);
  int64_t px, py;
  while (NextEllipsePoint(w, px, py) && s.pointCount < storedPoints) {
    s.halfWidth[py] = static_cast<int16_t>(px);  // the last point of a row is its farthest
    s.px[s.pointCount] = static_cast<int8_t>(px);
    s.py[s.pointCount] = static_cast<int8_t>(py);
    ++s.pointCount;
  }
  s.rowCount = 0;
  for (int dy = -static_cast<int>(b); dy <= b; ++dy) {
    const int h = s.halfWidth[std::abs(dy)];
    if (h >= 0) s.rows[s.rowCount++] = {dy * screenWidth - h, 2 * h + 1};
  }
  return s;
}

static void PlotEllipsePoint(Plotter& plotter, int64_t sx, int64_t sy, int64_t px, int64_t py,
                             uint8_t c) {
  PlotScreen(plotter, sx + px, sy + py, c);
  PlotScreen(plotter, sx - px, sy + py, c);
  PlotScreen(plotter, sx + px, sy - py, c);
  PlotScreen(plotter, sx - px, sy - py, c);
}

// A stored ellipse wholly within the clip rectangle, around the pixel at `centre`.
template <bool track>
static bool DrawUnclippedEllipse(const EllipseShape& shape, uint8_t* centre, uint8_t c,
                                 uint8_t fill) {
  bool changed = false;
  for (int i = 0; i < shape.rowCount; ++i)
    changed |= FillRow<track>(centre + shape.rows[i].offset, shape.rows[i].n, fill);
  if (c != fill)
    for (int i = 0; i < shape.pointCount; ++i) {
      const int64_t px = shape.px[i], py = shape.py[i] * int64_t{screenWidth};
      for (uint8_t* p : {centre + py + px, centre + py - px, centre - py + px, centre - py - px}) {
        if constexpr (track) changed |= *p != c;
        *p = c;
      }
    }
  return changed;
}

// Radii beyond the classic library's 16-bit range are taken as its largest value. A radius of
// 0 gives a line, both 0 a point; its ends, like every sum here, are taken in 64 bits. Every
// point of the outline lies within its row's fill, so an outline in the fill's colour is not
// drawn again.
void FillEllipse(int x, int y, int xRadius, int yRadius) {
  const int64_t a = std::min<int64_t>(std::llabs(xRadius), 32767);
  const int64_t b = std::min<int64_t>(std::llabs(yRadius), 32767);
  const int64_t cx = x, cy = y;
  BeginDrawing();
  uint8_t c = static_cast<uint8_t>(pages.color);
  if (a == 0 || b == 0) {
    DrawLine(cx - a, cy - b, cx + a, cy + b, c);
    EndDrawing();
    return;
  }
  uint8_t fill = FillColour();
  if (a <= storedRadius && b <= storedRadius) {
    const EllipseShape& shape = StoredEllipse(a, b);
    const int64_t sx = pages.areaLeft + cx, sy = pages.areaTop + cy;
    if (sx - a >= pages.clipLeft && sx + a <= pages.clipRight && sy - b >= pages.clipTop &&
        sy + b <= pages.clipBottom) {
      uint8_t* centre = &pages.pixels[pages.active][sy][sx];
      if (DrawingOnShow() && !pages.changed)
        pages.changed = DrawUnclippedEllipse<true>(shape, centre, c, fill);
      else
        DrawUnclippedEllipse<false>(shape, centre, c, fill);
      EndDrawing();
      return;
    }
    for (int64_t dy = 0; dy <= b; ++dy)
      if (shape.halfWidth[dy] >= 0) EllipseRows(cx, cy, shape.halfWidth[dy], dy, fill);
    if (c != fill) {
      Plotter plotter = StartPlotter();
      const int64_t sx = plotter.originX + cx, sy = plotter.originY + cy;
      for (int i = 0; i < shape.pointCount; ++i)
        PlotEllipsePoint(plotter, sx, sy, shape.px[i], shape.py[i], c);
      FinishPlotter(plotter);
    }
    EndDrawing();
    return;
  }
  int64_t px, py;
  EllipseWalk w = StartEllipseWalk(a, b);
  NextEllipsePoint(w, px, py);
  int64_t rowY = py, rowX = px;
  while (NextEllipsePoint(w, px, py)) {
    if (py != rowY) EllipseRows(cx, cy, rowX, rowY, fill);
    rowY = py;
    rowX = px;
  }
  EllipseRows(cx, cy, rowX, rowY, fill);
  if (c != fill) {
    Plotter plotter = StartPlotter();
    const int64_t sx = plotter.originX + cx, sy = plotter.originY + cy;
    w = StartEllipseWalk(a, b);
    while (NextEllipsePoint(w, px, py)) PlotEllipsePoint(plotter, sx, sy, px, py, c);
    FinishPlotter(plotter);
  }
  EndDrawing();
}

// ---- Text ----------------------------------------------------------------------------------

// Every font is drawn as the 8 x 8 one, in the classic library's sizes 1 to 10.
void SetTextStyle(int, int direction, int charSize) {
  pages.direction = direction == vertDir ? vertDir : horizDir;
  pages.charSize = std::clamp(charSize, 1, 10);
}

void SetTextJustify(int horiz, int vert) {
  pages.horiz = std::clamp(horiz, leftText, rightText);
  pages.vert = std::clamp(vert, bottomText, topText);
}

int TextWidth(const std::string& text) {
  return 8 * pages.charSize * static_cast<int>(text.size());
}

int TextHeight(const std::string&) { return 8 * pages.charSize; }

// The offset of a box's start from the justification point: a box of size s covers
// [p, p + s) when justified at its start, [p - s/2, p - s/2 + s) centred (integer halves, so
// an odd size leans to the end), [p - s, p) at its end.
static int64_t JustifiedStart(int64_t p, int size, int justify, int atStart, int atEnd) {
  if (justify == atStart) return p;
  if (justify == atEnd) return p - size;
  return p - size / 2;
}

// For each row of a glyph, the bytes of the screen that it sets: its leftmost pixel, the top
// bit, is the lowest byte of a little-endian word.
static_assert(std::endian::native == std::endian::little);
static constexpr std::array<uint64_t, 256> GlyphRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (int x = 0; x < 8; ++x)
      if (bits & (0x80u >> x)) masks[bits] |= uint64_t{0xFF} << (8 * x);
  return masks;
}
static constexpr std::array<uint64_t, 256> glyphRowMasks = GlyphRowMasks();

// Horizontal text in size 1, the size of every title and label: a font pixel is one pixel,
// so a glyph's row is one row of the screen. A row that lies wholly within the clip rectangle
// is written a glyph's eight pixels at a time.
static void SmallText(Plotter& plotter, int64_t left, int64_t top, const std::string& text,
                      uint8_t c) {
  const size_t length = text.size();
  const unsigned char* chars = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t first = plotter.originX + left;
  const bool whole = first >= plotter.clipLeft &&
                     first + 8 * static_cast<int64_t>(length) - 1 <= plotter.clipRight;
  const uint64_t colour = c * uint64_t{0x0101010101010101};
  for (int gy = 0; gy < 8; ++gy) {
    const int64_t sy = plotter.originY + top + gy;
    if (sy < plotter.clipTop || sy > plotter.clipBottom) continue;
    uint8_t* row = plotter.page + sy * screenWidth;
    if (whole) {
      uint64_t changed = 0;
      uint8_t* at = row + first;
      for (size_t i = 0; i < length; ++i, at += 8) {
        const uint64_t mask = glyphRowMasks[glyphs[chars[i]][gy]];
        uint64_t word;
        std::memcpy(&word, at, 8);
        changed |= (word ^ colour) & mask;
        word = (word & ~mask) | (colour & mask);
        std::memcpy(at, &word, 8);
      }
      plotter.changed |= changed != 0;
      continue;
    }
    int64_t start = first;
    for (size_t i = 0; i < length; ++i, start += 8) {
      for (unsigned bits = glyphs[chars[i]][gy]; bits != 0; bits &= bits - 1) {
        const int64_t sx = start + 7 - std::countr_zero(bits);
        if (sx < plotter.clipLeft || sx > plotter.clipRight) continue;
        plotter.changed |= row[sx] != c;
        row[sx] = c;
      }
    }
  }
}

// Each character of a text just drawn, for the screen's words; left and top are its box's
// corner on the screen.
static void NoteText(int64_t left, int64_t top, int boxHeight, const std::string& text,
                     uint8_t c) {
  if (!ScreenTextKept()) return;
  const int s = pages.charSize;
  const bool vertical = pages.direction == vertDir;
  const bool alone = text.size() == 1;
  for (size_t i = 0; i < text.size(); ++i) {
    int64_t along = static_cast<int64_t>(i) * 8 * s;
    int64_t x = vertical ? left : left + along;
    int64_t y = vertical ? top + boxHeight - along - 8 * s : top;
    // Off the screen's range nothing shows; the notes hold screen coordinates as int.
    if (x < -screenWidth || x > screenWidth || y < -screenHeight || y > screenHeight) continue;
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    NoteTextCell(pages.active, static_cast<int>(x), static_cast<int>(y), s, vertical, ch,
                 glyphs[ch], c, alone);
  }
}

// Vertical text is the horizontal text turned a quarter turn anticlockwise: it reads upwards,
// the first character at the bottom, the tops of the letters to the left.
void OutTextXY(int x, int y, const std::string& text) {
  int s = pages.charSize;
  int length = TextWidth(text);
  int height = TextHeight(text);
  bool vertical = pages.direction == vertDir;
  int boxWidth = vertical ? height : length;
  int boxHeight = vertical ? length : height;
  int64_t left = JustifiedStart(x, boxWidth, pages.horiz, leftText, rightText);
  int64_t top = JustifiedStart(y, boxHeight, pages.vert, topText, bottomText);
  uint8_t c = static_cast<uint8_t>(pages.color);
  BeginDrawingWithin(pages.areaLeft + left, pages.areaTop + top,
                     pages.areaLeft + left + boxWidth - 1, pages.areaTop + top + boxHeight - 1);
  Plotter plotter = StartPlotter();
  if (s == 1 && !vertical) {
    SmallText(plotter, left, top, text, c);
    FinishPlotter(plotter);
    EndDrawing();
    NoteText(left + plotter.originX, top + plotter.originY, boxHeight, text, c);
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = glyphs[static_cast<unsigned char>(text[i])];
    int along = static_cast<int>(i) * 8 * s;  // the character's start along the reading line
    for (int gy = 0; gy < 8; ++gy) {
      // Only the font pixels that are set, lowest bit first: most of a glyph is blank.
      for (unsigned bits = glyph[gy]; bits != 0; bits &= bits - 1) {
        const int gx = 7 - std::countr_zero(bits);
        // The top-left pixel of the font pixel's block on the screen.
        int64_t bx = plotter.originX + (vertical ? left + gy * s : left + along + gx * s);
        int64_t by =
            plotter.originY + (vertical ? top + boxHeight - along - (gx + 1) * s : top + gy * s);
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx) PlotScreen(plotter, bx + dx, by + dy, c);
      }
    }
  }
  FinishPlotter(plotter);
  EndDrawing();
  NoteText(left + plotter.originX, top + plotter.originY, boxHeight, text, c);
}

// ---- Bands outside the pages -------------------------------------------------------------

// The band's own rows in screen coordinates, the band its clip rectangle.
static Plotter BandPlotter(uint8_t* band, int rows) {
  return {0, 0, 0, 0, screenWidth - 1, rows - 1, band, false, false};
}

void BandLine(uint8_t* band, int rows, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              uint8_t c) {
  Plotter plotter = BandPlotter(band, rows);
  WalkLine(plotter, x1, y1, x2, y2, c);
}

void BandText(uint8_t* band, int rows, int64_t x, int64_t y, const std::string& text,
              uint8_t c) {
  Plotter plotter = BandPlotter(band, rows);
  SmallText(plotter, x, y, text, c);
}

// ---- Pages and images ------------------------------------------------------------------

void SetActivePage(int page) {
  if (page < 0 || page >= pageCount) return;
  pages.active = page;
  pages.everActive[page] = true;
}

// Showing a page counts as a change of what is shown even when it is the same page, so
// that the window presents it; the window then waits for the display refresh.
void SetVisualPage(int page) {
  if (page < 0 || page >= pageCount) return;
  pages.visual = page;
  ++pages.visualGeneration;
  if (platform.graphicsOn) BackendPageShown();
}

int ActivePage() { return pages.active; }

int VisualPage() { return pages.visual; }

// Our image format: width and height as two little-endian 16-bit numbers, then one byte a
// pixel, row by row. A rectangle with a side of more than 65535 pixels does not fit in it:
// its size is 0, and GetImage saves nothing of it.
constexpr int64_t largestImageSide = 65535;

unsigned ImageSize(int x1, int y1, int x2, int y2) {
  int64_t w = std::llabs(int64_t{x2} - x1) + 1;
  int64_t h = std::llabs(int64_t{y2} - y1) + 1;
  if (w > largestImageSide || h > largestImageSide) return 0;
  return static_cast<unsigned>(4 + w * h);
}

// Reads the active page; pixels off the screen read as 0.
void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  if (ImageSize(x1, y1, x2, y2) == 0) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  out[0] = static_cast<uint8_t>(w & 0xff);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h & 0xff);
  out[3] = static_cast<uint8_t>(h >> 8);
  out += 4;
  int64_t sx1 = pages.areaLeft + x1;
  int64_t from = std::clamp<int64_t>(sx1, 0, screenWidth);
  int64_t to = std::clamp<int64_t>(sx1 + w, 0, screenWidth);
  for (int row = 0; row < h; ++row, out += w) {
    int64_t sy = pages.areaTop + y1 + row;
    std::memset(out, 0, w);
    if (sy < 0 || sy >= screenHeight || from >= to) continue;
    std::memcpy(out + (from - sx1), &pages.pixels[pages.active][sy][from], to - from);
  }
}

// Every operation is the plain copy, the only one the program uses.
void PutImage(int x, int y, const void* buffer, int) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int w = in[0] | in[1] << 8;
  int h = in[2] | in[3] << 8;
  in += 4;
  int64_t sx1 = pages.areaLeft + x;
  int64_t from = std::max<int64_t>(sx1, pages.clipLeft);
  int64_t to = std::min<int64_t>(sx1 + w - 1, pages.clipRight);
  BeginDrawing();
  for (int row = 0; row < h && from <= to; ++row) {
    int64_t sy = pages.areaTop + y + row;
    if (sy < pages.clipTop || sy > pages.clipBottom) continue;
    const uint8_t* source = in + static_cast<size_t>(row) * w + (from - sx1);
    uint8_t* target = &pages.pixels[pages.active][sy][from];
    size_t n = to - from + 1;
    if (std::memcmp(target, source, n) != 0) {
      std::memcpy(target, source, n);
      pages.changed = true;
    }
  }
  EndDrawing();
}

void WatchArea(int page, int left, int top, int right, int bottom) {
  if (page < 0 || page >= pageCount) return;
  pages.watches[page] = {left, top, right, bottom, 0};
}

uint64_t AreaChanges(int page) {
  if (page < 0 || page >= pageCount) return 1;  // no page: nothing on it is known unchanged
  return pages.watches[page].changes;
}

int PagePixel(int page, int x, int y) {
  if (page < 0 || page >= pageCount || x < 0 || x >= screenWidth || y < 0 || y >= screenHeight)
    return 0;
  return pages.pixels[page][y][x];
}
