// How libpng's errors reach a caller, for every reader and writer of PNG files: libpng reports
// an error by a long jump, and the message is kept for the caller.
#pragma once

#include <png.h>

struct PngErrorText {
  char text[256];
};

// The error and warning hooks to hand to png_create_*_struct with a PngErrorText.
void PngError(png_structp png, png_const_charp message);
void PngWarning(png_structp png, png_const_charp message);
