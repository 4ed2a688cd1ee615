// Turns an 8 x 8 PSF console font (version 1 or 2) into the C++ glyph table of the program's
// text font: 256 glyphs of 8 rows, the leftmost pixel in the top bit.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

static uint32_t Little32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: psf_to_glyphs FONT.psf OUTPUT.inc\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t glyphStart = 0, glyphCount = 0, bytesPerGlyph = 0, width = 0, height = 0;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    glyphCount = (data[2] & 1) ? 512 : 256;
    bytesPerGlyph = height = data[3];
    width = 8;
    glyphStart = 4;
  } else if (data.size() >= 32 && Little32(data, 0) == 0x864ab572u) {
    glyphStart = Little32(data, 8);
    glyphCount = Little32(data, 16);
    bytesPerGlyph = Little32(data, 20);
    height = Little32(data, 24);
    width = Little32(data, 28);
  } else {
    std::fprintf(stderr, "%s: not a PSF font\n", argv[1]);
    return 1;
  }
  if (width != 8 || height != 8 || bytesPerGlyph != 8 || glyphCount < 256 ||
      data.size() < glyphStart + 256 * bytesPerGlyph) {
    std::fprintf(stderr, "%s: not an 8 x 8 font of 256 glyphs\n", argv[1]);
    return 1;
  }
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated from %s; do not edit.\n", argv[1]);
  for (size_t g = 0; g < 256; ++g) {
    std::fprintf(out, "{");
    for (size_t row = 0; row < 8; ++row)
      std::fprintf(out, "0x%02x%s", data[glyphStart + g * 8 + row], row < 7 ? ", " : "");
    std::fprintf(out, "},  // %zu\n", g);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
