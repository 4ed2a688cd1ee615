// The window's note over the picture, checked on the replay's pages against the message line.
#include "platform/window/screen_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_core.h"
#include "test_support.h"
#include "toolkit/message_line.h"

// The note drawn over the picture is the message line as PutMessage draws it, pixel for pixel,
// wherever it covers the band; where it does not, the page shows through.
TEST(WindowNote, LooksAsTheMessageLineDrawsTheSameText) {
  StartReplayToolkit();
  const std::string texts[] = {"Screen saved as talvorin-2026-12-22-101502.png", "x",
                               std::string(100, 'W')};
  for (const std::string& text : texts) {
    ClearPages();
    // A page that is not blank, so that any pixel the message line leaves alone shows.
    SetFillStyle(solidFill, 4);
    Bar(0, 0, GetMaxX(), 40);
    PutMessage(text);
    const TopBandLook look = TopBand();
    std::vector<int> note = NotePixels(text, look);
    ASSERT_EQ(note.size(), static_cast<size_t>(screenWidth) * (look.bottom + 1));
    int differing = 0;
    for (int y = 0; y <= look.bottom; ++y)
      for (int x = 0; x < screenWidth; ++x) {
        int shown = note[y * screenWidth + x] < 0 ? 4 : note[y * screenWidth + x];
        differing += shown != PagePixel(VisualPage(), x, y);
      }
    EXPECT_EQ(differing, 0) << text;
  }
}
