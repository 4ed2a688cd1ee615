/*
 * Decodes a PNG through libpng into one byte per pixel, refusing a wrong palette before any pixel
 * is read. A libpng error jumps from PngError back into ReadIndexedPng, which frees the read
 * structures, closes the file and reports the kept message. The caller's image is filled only
 * after the last check, so a failed read leaves it as it was.
 */
#include "png_reading.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/palette.h"

namespace {

// libpng reports errors by a long jump; the message is kept for the caller.
struct PngErrorText {
  // A fixed array, so that keeping the message allocates nothing just before the jump; a longer
  // message is cut at 255 characters.
  char text[256];
};

// libpng requires that an error handler never return. The text is copied first, since it may lie
// in a stack frame that the jump discards.
void PngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

}  // namespace

// Only the screen's own palette, in its order, is accepted, so that an index is always the
// colour number; a file re-saved by a drawing program with its palette rearranged is refused.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  PngErrorText pngError = {""};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, PngError,
                                           PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": out of memory";
    return false;
  }
  // Everything that owns memory lives outside the span that a long jump may cross.
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  std::string fault;
  // Passed once with 0; a later libpng error comes back here with 1.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": " + pngError.text;
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  int width = static_cast<int>(png_get_image_width(png, info));
  int height = static_cast<int>(png_get_image_height(png, info));
  int colourType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int colourCount = 0;
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    fault = "not a palette image";
  } else if (!png_get_PLTE(png, info, &colours, &colourCount) || colourCount > 16) {
    fault = "palette of more than 16 colours";
  } else {
    // A shorter palette passes if it matches the first screen colours; of several mismatches the
    // last is reported.
    for (int i = 0; i < colourCount; ++i)
      if (colours[i].red != palette[i].r || colours[i].green != palette[i].g ||
          colours[i].blue != palette[i].b)
        fault = "palette entry " + std::to_string(i) + " is not screen colour " +
                std::to_string(i);
  }
  if (!fault.empty()) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": " + fault;
    return false;
  }
  // Pixels of 1, 2 or 4 bits are spread to a byte each, because the rows below have one byte per
  // pixel: 640 pixels of 4 bits are 320 bytes in the file and 640 here.
  if (bitDepth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  pixels.assign(static_cast<size_t>(width) * height, 0);
  rows.resize(height);
  for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_uint_32 perUnitX = 0, perUnitY = 0;
  int unit = 0;
  if (!png_get_pHYs(png, info, &perUnitX, &perUnitY, &unit)) perUnitX = perUnitY = 0;
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  // The bit depth allows more than the palette defines: with 4 entries, a 4-bit pixel could still
  // hold 9.
  for (uint8_t p : pixels)
    if (p >= colourCount) {
      error = path + ": pixel index " + std::to_string(p) + " beyond the palette";
      return false;
    }
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  image.pixelsPerUnitX = perUnitX;
  image.pixelsPerUnitY = perUnitY;
  return true;
}
