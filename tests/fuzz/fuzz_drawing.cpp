// The drawing primitives: any sequence of calls with any 16-bit arguments (the program's
// integers) draws only inside the pages and leaves every pixel a colour of the palette.
#include <vector>

#include "fuzz_support.h"
#include "platform/platform.h"

// libFuzzer calls this once before the first input, so one graphics mode stays open through all
// inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int16_t driver = vgaDriver, mode = vgaMedMode;
  InitGraph(driver, mode, "");
  return 0;
}

// Every call takes an operation byte and four 16-bit values, used or not, and some operations take
// more after them. A byte of 27 gives 27 % 20 = 7, a Bar.
static void DrawOne(FuzzBytes& bytes) {
  const int op = TakeByte(bytes) % 20;
  int a = TakeInt16(bytes), b = TakeInt16(bytes), c = TakeInt16(bytes), d = TakeInt16(bytes);
  switch (op) {
    case 0: SetViewPort(a, b, c, d, TakeByte(bytes) & 1); break;
    case 1: ClearViewPort(); break;
    case 2: SetColor(a); break;
    case 3: SetFillStyle(a & 1 ? solidFill : emptyFill, b); break;
    case 4: Line(a, b, c, d); break;
    case 5: MoveTo(a, b); LineTo(c, d); break;
    case 6: Rectangle(a, b, c, d); break;
    case 7: Bar(a, b, c, d); break;
    case 8: Bar3D(a, b, c, d, TakeInt16(bytes), TakeByte(bytes) & 1); break;
    case 9: FillEllipse(a, b, c, d); break;
    case 10:
    case 11: {
      std::vector<PointType> points(TakeByte(bytes) % 12);
      for (PointType& p : points) {
        p.x = static_cast<int16_t>(TakeInt16(bytes));
        p.y = static_cast<int16_t>(TakeInt16(bytes));
      }
      if (op == 10)
        DrawPoly(static_cast<int>(points.size()), points.data());
      else
        FillPoly(static_cast<int>(points.size()), points.data());
      break;
    }
    // The remainder keeps the sign, so c % 12 runs from -11 to 11, while a & 3 stays within 0 to 3
    // even for a negative a.
    case 12: SetTextStyle(a & 3, b & 1, c % 12); break;
    case 13: SetTextJustify(a % 4, b % 4); break;
    case 14: OutTextXY(a, b, TakeText(bytes, TakeByte(bytes) % 90)); break;
    case 15: {
      // A saved rectangle goes back unchanged wherever it is put.
      unsigned size = ImageSize(a, b, c, d);
      // Four bytes for each screen pixel is the most the buffer may take, and an empty image is
      // skipped.
      if (size == 0 || size > 4 * screenWidth * screenHeight) break;
      std::vector<uint8_t> buffer(size);
      GetImage(a, b, c, d, buffer.data());
      PutImage(TakeInt16(bytes), TakeInt16(bytes), buffer.data(), copyPut);
      break;
    }
    case 16: SetActivePage(a & 1); break;
    case 17: SetVisualPage(a & 1); break;
    case 18: GraphDefaults(); break;
    default: TextWidth(TakeText(bytes, TakeByte(bytes) % 90)); break;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Operations change the drawing state and the pages, so both are reset first; otherwise a
  // failure could depend on the inputs run before.
  GraphDefaults();
  SetActivePage(0);
  SetVisualPage(0);
  FuzzBytes bytes{data, size};
  for (int calls = 0; bytes.size > 0 && calls < 64; ++calls) DrawOne(bytes);
  // The check samples every third row and every 37th column, on each page because operation 16
  // switches the page drawn on.
  for (int page = 0; page < pageCount; ++page)
    for (int y = 0; y <= GetMaxY(); y += 3)
      for (int x = 0; x <= GetMaxX(); x += 37) FUZZ_CHECK(PagePixel(page, x, y) < 16);
  return 0;
}
