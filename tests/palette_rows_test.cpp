// The window's rows of colour numbers turned into its framebuffer's pixels, scaled across.
#include "platform/window/palette_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/letterbox.h"
#include "platform/platform.h"

// Every width a window can have, from a few pixels to wider than a screen, each pixel the
// palette word of the column the letterbox shows there; by byte shuffles where the processor
// has them, and without.
TEST(WindowPicture, RowsBecomeThePaletteWordsOfTheColumnsShown) {
  std::mt19937 random(8);
  uint32_t colours[16];
  for (uint32_t& c : colours) c = static_cast<uint32_t>(random());
  std::vector<uint8_t> row(screenWidth);
  for (int width : {1, 15, 16, 17, 100, 319, 320, 639, 640, 641, 700, 853, 960, 1279, 1280,
                    1440, 1919, 2560, 3841}) {
    RowScaling scaling;
    LayOutRowScaling(scaling, width, screenWidth);
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(scaling.sourceX[x], ScreenPixelAt(x, width, screenWidth)) << width;
    for (int shuffled : {1, 0}) {
      if (!shuffled) scaling.shuffled = false;
      for (int round = 0; round < 4; ++round) {
        // Colour numbers of every value a byte can hold: only the low four bits count.
        for (uint8_t& c : row) c = static_cast<uint8_t>(round == 0 ? random() & 15 : random());
        std::vector<uint32_t> out(width + 1, 0xDEADBEEF);
        ConvertRow32(row.data(), scaling, colours, out.data());
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(out[x], colours[row[ScreenPixelAt(x, width, screenWidth)] & 15])
              << "pixel " << x << " of " << width << (shuffled ? "" : " without shuffles");
        EXPECT_EQ(out[width], 0xDEADBEEF) << width;
      }
    }
  }
}
