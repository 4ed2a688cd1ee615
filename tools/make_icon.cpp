// The program's icon, drawn by the program itself: its cartoon of masses and springs, on the
// replay's pages, cut out and fitted into a square. make_icon SIZE FILE.png
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cartoon.h"
#include "app/run_layout.h"
#include "app/run_start.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/png_image.h"

int main(int argc, char** argv) {
  int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE.png\n");
    return 2;
  }
  OpenToolkitAfresh();
  StartUpValues();
  model.N = 7;
  model.amplitude = 1.3;
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  SetColor(7);
  SetUpCartoon();
  DrawCartoon();

  // The cartoon's viewport, its frame left out, stretched into the square; each icon
  // pixel takes the highest colour number of its block, so that lines one pixel thin survive.
  const PixelRect r = viewports[cartoonViewport];
  const int left = r.left + 2, right = r.right - 2, top = r.top + 1, bottom = r.bottom - 2;
  const double xStep = double(right - left + 1) / size;
  const double yStep = double(bottom - top + 1) / size;
  IndexedImage icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size, 0)};
  for (int y = 0; y < size; ++y) {
    int sy1 = top + static_cast<int>(y * yStep);
    int sy2 = std::max(sy1, top + static_cast<int>((y + 1) * yStep) - 1);
    for (int x = 0; x < size; ++x) {
      int sx1 = left + static_cast<int>(x * xStep);
      int sx2 = std::max(sx1, left + static_cast<int>((x + 1) * xStep) - 1);
      int best = 0;
      for (int sy = sy1; sy <= sy2; ++sy)
        for (int sx = sx1; sx <= sx2; ++sx) best = std::max(best, PagePixel(VisualPage(), sx, sy));
      icon.pixels[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(best);
    }
  }
  std::string error;
  if (!WriteIndexedPng(argv[2], icon, error)) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
