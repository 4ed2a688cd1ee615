// Screen images as 8-bit palette PNG files through libpng.
#include "platform/png_image.h"

#include <png.h>

#include <algorithm>
#include <numeric>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/palette.h"
#include "platform/platform_core.h"

namespace {

// libpng reports errors by a long jump; the message is kept for the caller.
struct PngErrorText {
  char text[256];
};

// libpng calls this instead of returning from a failed call. It must not return either: the jump
// lands at the setjmp in EncodePng and runs no destructors on the way, so nothing here may own
// memory.
void PngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  // A message longer than 255 characters is cut, and the text still ends in a zero.
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

// An empty hook drops warnings; without one libpng would print them to stderr.
void PngWarning(png_structp, png_const_charp) {}

// libpng delivers the file in pieces, in order, so appending each one builds the whole file.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// A null flush hook would make libpng fall back to its own, which takes the io pointer for a FILE.
void PngFlushNothing(png_structp) {}

}  // namespace

namespace {

// One encoder for both kinds: rows of the width's pixels of so many bytes each.
bool EncodePng(int width, int height, const std::vector<uint8_t>& pixels, int colourType,
               const IndexedImage* indexed, std::vector<uint8_t>& bytes, std::string& error) {
  const size_t pixelBytes = colourType == PNG_COLOR_TYPE_RGBA ? 4 : 1;
  // The signs are tested first, so a negative size is never converted to size_t in the product.
  if (width <= 0 || height <= 0 || pixels.size() != pixelBytes * width * height) {
    error = "image of " + std::to_string(width) + " x " + std::to_string(height) + " with " +
            std::to_string(pixels.size() / pixelBytes) + " pixels";
    return false;
  }
  bytes.clear();
  PngErrorText pngError = {""};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, PngError,
                                            PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info stays null when png could not be made, so one branch cleans up after both failures.
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  // Returns 0 when first passed. An error in a later libpng call comes back here with 1, after
  // PngError has filled pngError. png and info are set before this point and must not change after
  // it, or their values would be indeterminate after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = pngError.text;
    return false;
  }
  png_set_write_fn(png, &bytes, PngAppend, PngFlushNothing);
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed != nullptr) {
    png_color colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, colours, 16);
    // With the unit unknown, only the ratio of the two numbers carries meaning.
    if (indexed->pixelsPerUnitX != 0 && indexed->pixelsPerUnitY != 0)
      png_set_pHYs(png, info, indexed->pixelsPerUnitX, indexed->pixelsPerUnitY,
                   PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  // Row y starts at pixelBytes * width * y: in an RGBA image 10 wide, row 2 starts at byte 80.
  for (int y = 0; y < height; ++y)
    png_write_row(png, pixels.data() + pixelBytes * width * y);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error) {
  return EncodePng(image.width, image.height, image.pixels, PNG_COLOR_TYPE_PALETTE, &image,
                   bytes, error);
}

bool EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba,
                   std::vector<uint8_t>& bytes, std::string& error) {
  return EncodePng(width, height, rgba, PNG_COLOR_TYPE_RGBA, nullptr, bytes, error);
}

// Encoded first, so that an image that cannot be encoded leaves no file behind.
bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!EncodeIndexedPng(image, bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Kept now, because fclose may change errno.
  int reason = errno;
  // fclose writes out what is still buffered, so a full disk may show only here. It runs after a
  // failed fwrite too, but then the first reason stands.
  if (std::fclose(file) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written) {
    error = path + ": cannot be written: " + std::strerror(reason);
    return false;
  }
  return true;
}

IndexedImage VisualPageImage() {
  // At 4:3 a pixel is as wide as 4 / screenWidth and as tall as 3 / screenHeight.
  const uint32_t across = 3 * screenWidth, down = 4 * screenHeight;
  // If the screen were 640 x 350, 1920 and 1400 would share 40 and give 48 across to 35 down.
  const uint32_t common = std::gcd(across, down);
  IndexedImage image{screenWidth, screenHeight, {}, across / common, down / common};
  image.pixels.resize(static_cast<size_t>(screenWidth) * screenHeight);
  int page = VisualPage();
  for (int y = 0; y < screenHeight; ++y) {
    const uint8_t* row = PageRow(page, y);
    std::copy(row, row + screenWidth, image.pixels.begin() + static_cast<size_t>(y) * screenWidth);
  }
  return image;
}
