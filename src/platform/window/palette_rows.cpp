/*
 * Turns a row of colour numbers into 32-bit pixels in two stages. LayOutRowScaling works out once,
 * for a given width and span, which column each pixel shows, and also packs those columns into
 * blocks of 16. ConvertRow32 then reads that layout for a row: whole blocks go through byte
 * shuffles when the layout and the processor allow it, and the plain loop does the rest. The
 * layout must therefore be made before a row is converted.
 */
#include "platform/window/palette_rows.h"

#include <algorithm>

#include "platform/letterbox.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALVORIN_BYTE_SHUFFLES 1
#endif

constexpr int blockPixels = 16;

void LayOutRowScaling(RowScaling& scaling, int width, int screenSpan) {
  // A negative width would become a huge size in the resizes below; as zero it gives an empty
  // layout.
  width = std::max(width, 0);
  scaling.width = width;
  scaling.sourceX.resize(width);
  for (int x = 0; x < width; ++x) scaling.sourceX[x] = ScreenPixelAt(x, width, screenSpan);
  const int blocks = width / blockPixels;
  scaling.blockStart.resize(blocks);
  scaling.blockShuffle.resize(size_t(blocks) * blockPixels);
  // A block reads 16 columns from its start, which stays 16 short of the row's end so that
  // the load never leaves the row.
  scaling.shuffled = screenSpan >= blockPixels;
  for (int b = 0; b < blocks; ++b) {
    const int* columns = &scaling.sourceX[size_t(b) * blockPixels];
    // With 320 columns, a block whose first column is 310 starts at 304, and that column gets
    // offset 6.
    const int start = std::min(columns[0], screenSpan - blockPixels);
    scaling.blockStart[b] = start;
    for (int i = 0; i < blockPixels; ++i) {
      const int offset = columns[i] - start;
      // One block that reaches too far, such as columns 0 to 30 when shrinking, sends the whole
      // row to the plain loop.
      if (offset < 0 || offset >= blockPixels) scaling.shuffled = false;
      scaling.blockShuffle[size_t(b) * blockPixels + i] = static_cast<uint8_t>(offset & 15);
    }
  }
}

static void ConvertPixels(const uint8_t* row, const int* sourceX, int from, int to,
                          const uint32_t colours[16], uint32_t* out) {
  for (int x = from; x < to; ++x) out[x] = colours[row[sourceX[x]] & 15];
}

#ifdef TALVORIN_BYTE_SHUFFLES

// Each pixel's four bytes looked up in four 16-byte tables, one for each byte of the palette's
// words, and woven back into words.
__attribute__((target("ssse3"))) static void ShuffleBlocks(const uint8_t* row,
                                                           const RowScaling& scaling,
                                                           const uint32_t colours[16],
                                                           uint32_t* out) {
  alignas(16) uint8_t planeBytes[4][16];
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) planeBytes[k][i] = static_cast<uint8_t>(colours[i] >> (8 * k));
  const __m128i plane0 = _mm_load_si128(reinterpret_cast<const __m128i*>(planeBytes[0]));
  const __m128i plane1 = _mm_load_si128(reinterpret_cast<const __m128i*>(planeBytes[1]));
  const __m128i plane2 = _mm_load_si128(reinterpret_cast<const __m128i*>(planeBytes[2]));
  const __m128i plane3 = _mm_load_si128(reinterpret_cast<const __m128i*>(planeBytes[3]));
  const __m128i lowNibble = _mm_set1_epi8(15);
  const int blocks = static_cast<int>(scaling.blockStart.size());
  for (int b = 0; b < blocks; ++b) {
    const __m128i columns =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + scaling.blockStart[b]));
    const __m128i shuffle = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(&scaling.blockShuffle[size_t(b) * blockPixels]));
    // The mask comes before the lookups because a byte shuffle gives zero for an index with its
    // top bit set; 0x83 becomes 3, as in the plain loop.
    const __m128i colour = _mm_and_si128(_mm_shuffle_epi8(columns, shuffle), lowNibble);
    const __m128i byte0 = _mm_shuffle_epi8(plane0, colour);
    const __m128i byte1 = _mm_shuffle_epi8(plane1, colour);
    const __m128i byte2 = _mm_shuffle_epi8(plane2, colour);
    const __m128i byte3 = _mm_shuffle_epi8(plane3, colour);
    // Pairing bytes 0 with 1 and 2 with 3, then joining the pairs, restores each word in
    // little-endian order; the four stores hold pixels 0-3, 4-7, 8-11 and 12-15.
    const __m128i low01 = _mm_unpacklo_epi8(byte0, byte1), high01 = _mm_unpackhi_epi8(byte0, byte1);
    const __m128i low23 = _mm_unpacklo_epi8(byte2, byte3), high23 = _mm_unpackhi_epi8(byte2, byte3);
    __m128i* target = reinterpret_cast<__m128i*>(out + size_t(b) * blockPixels);
    _mm_storeu_si128(target, _mm_unpacklo_epi16(low01, low23));
    _mm_storeu_si128(target + 1, _mm_unpackhi_epi16(low01, low23));
    _mm_storeu_si128(target + 2, _mm_unpacklo_epi16(high01, high23));
    _mm_storeu_si128(target + 3, _mm_unpackhi_epi16(high01, high23));
  }
}

static bool HasByteShuffles() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif

void ConvertRow32(const uint8_t* row, const RowScaling& scaling, const uint32_t colours[16],
                  uint32_t* out) {
  int from = 0;
#ifdef TALVORIN_BYTE_SHUFFLES
  if (scaling.shuffled && HasByteShuffles()) {
    ShuffleBlocks(row, scaling, colours, out);
    // A width of 100 has 6 blocks, so the plain loop takes over at pixel 96.
    from = static_cast<int>(scaling.blockStart.size()) * blockPixels;
  }
#endif
  ConvertPixels(row, scaling.sourceX.data(), from, scaling.width, colours, out);
}
