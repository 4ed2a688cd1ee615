// What the backends share in the platform's core: the held-click rule for mouse buttons.
#include "platform/platform_core.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

// The window and the web page hand their button events to the platform and poll as they do:
// the held releases first, the events, then the mark of a mouse read. In events, d and u are
// the left button going down and up, k a poll for a key, m a poll for a mouse read, whose
// buttons are written down in turn.
TEST(WindowMouse, AClickBetweenTwoReadsIsSeenPressedOnce) {
  struct Row {
    const char* events;
    const char* reads;
  };
  const Row rows[] = {
      {"dumm", "10"},    // a click between two reads: pressed at the first, up at the next
      {"dmum", "10"},    // a press already read is released at once
      {"dmmum", "110"},  // held across reads
      {"dukkmm", "10"},  // polls for keys do not use up the press
      {"dudmm", "11"},   // clicked, then pressed again and held: down at both reads
      {"dudumm", "10"},  // a double click between two reads is one press seen
      {"um", "0"},       // a release with no press seen
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.events);
    StartHeadlessGraphics();
    std::string reads;
    for (const char* e = row.events; *e != 0; ++e) {
      if (*e == 'd') MouseButtonDown(1);
      if (*e == 'u') MouseButtonUp(1);
      if (*e == 'k' || *e == 'm') {
        ReleaseSeenButtons();
        NoteButtonsRead(*e == 'm' ? PollKind::mouseRead : PollKind::keyTest);
      }
      if (*e == 'm') reads += static_cast<char>('0' + platform.mouse.buttons);
    }
    EXPECT_EQ(reads, row.reads);
  }
}
