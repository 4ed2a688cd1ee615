// Screen images as 8-bit palette PNG files through libpng.
#include "platform/png_image.h"

#include <png.h>

#include <algorithm>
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

void PngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void PngFlushNothing(png_structp) {}

}  // namespace

bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " with " + std::to_string(image.pixels.size()) + " pixels";
    return false;
  }
  bytes.clear();
  PngErrorText pngError = {""};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, PngError,
                                            PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = pngError.text;
    return false;
  }
  png_set_write_fn(png, &bytes, PngAppend, PngFlushNothing);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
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
  int reason = errno;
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
  IndexedImage image{screenWidth, screenHeight, {}};
  image.pixels.resize(static_cast<size_t>(screenWidth) * screenHeight);
  int page = VisualPage();
  for (int y = 0; y < screenHeight; ++y) {
    const uint8_t* row = PageRow(page, y);
    std::copy(row, row + screenWidth, image.pixels.begin() + static_cast<size_t>(y) * screenWidth);
  }
  return image;
}
