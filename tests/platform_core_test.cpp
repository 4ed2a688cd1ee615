// The core's poll, which every backend shares: the held click around the events, the pace of
// polls that find nothing, and what is presented between page flips. Checked on the replay
// with no script, whose own part of a poll does nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/platform_core.h"
#include "test_support.h"

namespace {

constexpr int64_t idlePollNs = 85'000;

class CorePoll : public testing::Test {
 protected:
  void SetUp() override { StartReplayGraphics(); }
};

}  // namespace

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
    StartReplayGraphics();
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

// The same click as the window's events give it, read through the program's own polls: d and
// u the left button going down and up, k a key test, m a mouse read.
TEST_F(CorePoll, APollReleasesAHeldClickOnlyAfterAReadHasSeenIt) {
  struct Row {
    const char* events;
    const char* reads;
  };
  const Row rows[] = {
      {"dumm", "10"},    // pressed at the first read, up at the next
      {"dmum", "10"},    // a press already read is released at once
      {"dukkmm", "10"},  // key tests do not use up the press
      {"dudmm", "11"},   // pressed again and held: down at both reads
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.events);
    StartReplayGraphics();
    std::string reads;
    for (const char* e = row.events; *e != 0; ++e) {
      if (*e == 'd') MouseButtonDown(1);
      if (*e == 'u') MouseButtonUp(1);
      if (*e == 'k') KeyPressed();
      if (*e == 'm') {
        int x = 0, y = 0, buttons = 0;
        MouseDriverRead(x, y, buttons);
        reads += static_cast<char>('0' + buttons);
      }
    }
    EXPECT_EQ(reads, row.reads);
  }
}

// Each poll that finds nothing moves the pace on by the same wall time, whatever the backend;
// a key starts it again from now, as does a pace left far behind.
TEST_F(CorePoll, IdlePollsKeepOnePaceAndAPollThatFindsInputCostsNothing) {
  PollPace& pace = platform.pace;
  pace.clockNs = NowNs() + 10 * nsPerSecond;  // far ahead: no restart
  pace.idlePolls = 0;
  const int64_t start = pace.clockNs;
  for (int i = 0; i < 100; ++i) KeyPressed();
  int64_t mouseStart = pace.clockNs;
  int x = 0, y = 0, buttons = 0;
  for (int i = 0; i < 50; ++i) MouseDriverRead(x, y, buttons);
  EXPECT_EQ(mouseStart - start, 100 * idlePollNs);
  EXPECT_EQ(pace.clockNs - mouseStart, 50 * idlePollNs);
  EXPECT_EQ(pace.idlePolls, 150);

  // A key that came ends what was owed (the nap it cut short): the pace starts again from
  // now, and the poll that found it adds nothing.
  PushKeyCode('a');
  const int64_t earliestKey = NowNs();
  EXPECT_TRUE(KeyPressed());
  const int64_t latestKey = NowNs();
  EXPECT_GE(pace.clockNs, earliestKey);
  EXPECT_LE(pace.clockNs, latestKey);
  EXPECT_EQ(pace.idlePolls, 0);
  // A mouse read finds nothing new in a key left unread.
  const int64_t before = pace.clockNs;
  MouseDriverRead(x, y, buttons);
  EXPECT_EQ(pace.clockNs, before + idlePollNs);
  EXPECT_EQ(ReadKey(), 'a');

  pace.clockNs = NowNs() - nsPerSecond;
  const int64_t earliest = NowNs();
  KeyPressed();
  const int64_t latest = NowNs();
  EXPECT_GE(pace.clockNs, earliest + idlePollNs);
  EXPECT_LE(pace.clockNs, latest + idlePollNs);
}

// Where naps end at the user's input, a wait naps long while neither the user nor the screen
// changed anything since the last nap, and for the least nap otherwise. The replay does not
// sleep, but a poll that napped leaves the clock to be read afresh by the next.
TEST_F(CorePoll, ANapIsLongOnlyWhileNothingChanged) {
  constexpr int64_t leastNap = nsPerSecond / 20, stillNap = nsPerSecond;
  struct Row {
    const char* what;
    int64_t stillNapNs;
    char since;  // since the last nap: '-' nothing, 'd' a drawing, 'k' a key
    int64_t owedNs;
    bool naps;
  };
  const Row rows[] = {
      {"still, owed more than a least nap", stillNap, '-', 60'000'000, false},
      {"still, owed the long nap", stillNap, '-', stillNap + 10'000'000, true},
      {"drawn since", stillNap, 'd', 60'000'000, true},
      {"a key since", stillNap, 'k', 60'000'000, true},
      {"no long naps in this backend", 0, '-', 60'000'000, true},
      {"owed less than a least nap", stillNap, 'd', 40'000'000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StartReplayGraphics();
    PollPace& pace = platform.pace;
    pace.leastNapNs = leastNap;
    pace.stillNapNs = row.stillNapNs;
    pace.pollsPerClock = 3;
    KeyPressed();  // what starting drew is presented
    pace.napGeneration = VisualGeneration();
    pace.pressedSinceNap = false;
    if (row.since == 'd') {
      SetColor(15);
      Line(0, 0, 10, 0);
    }
    if (row.since == 'k') {
      PushKeyCode('a');
      ASSERT_TRUE(KeyPressed());
      ASSERT_EQ(ReadKey(), 'a');
    }
    pace.clockNs = NowNs() + row.owedNs - idlePollNs;
    pace.pollsOnReading = 0;
    KeyPressed();
    EXPECT_EQ(pace.pollsOnReading == pace.pollsPerClock, row.naps);
  }
}

// Polls share a reading of the clock where the backend asks them to.
TEST_F(CorePoll, PollsShareAReadingOfTheClockAsTheBackendAsks) {
  PollPace& pace = platform.pace;
  pace.pollsPerClock = 4;
  pace.clockNs = NowNs();
  KeyPressed();  // what starting drew is presented, on a fresh reading
  int readings = 0;
  for (int i = 0; i < 12; ++i) {
    const int64_t last = pace.readingNs;
    while (NowNs() == last) {
    }
    KeyPressed();
    readings += pace.readingNs != last;
  }
  EXPECT_EQ(readings, 3);
}

// What is drawn between page flips is presented at a poll once it changed, but not twice
// within a refresh; a damaged picture is presented although nothing changed.
TEST_F(CorePoll, APollPresentsWhatChangedAtMostOnceARefresh) {
  ShownPicture& shown = platform.shown;
  shown.lastPresentNs = NowNs() - nsPerSecond;
  KeyPressed();
  ASSERT_EQ(shown.generation, VisualGeneration());
  ASSERT_FALSE(shown.damaged);

  SetColor(15);
  Line(0, 0, 10, 0);
  ASSERT_NE(shown.generation, VisualGeneration());
  shown.lastPresentNs = NowNs() + nsPerSecond;  // as if just presented
  KeyPressed();
  EXPECT_NE(shown.generation, VisualGeneration()) << "presented twice within a refresh";
  shown.lastPresentNs = NowNs() - shown.refreshNs;
  KeyPressed();
  EXPECT_EQ(shown.generation, VisualGeneration()) << "not presented after a refresh";

  const int64_t presented = shown.lastPresentNs;
  shown.lastPresentNs -= shown.refreshNs;
  KeyPressed();
  EXPECT_EQ(shown.lastPresentNs, presented - shown.refreshNs) << "presented with no change";
  shown.damaged = true;
  KeyPressed();
  EXPECT_FALSE(shown.damaged);
  EXPECT_GT(shown.lastPresentNs, presented - shown.refreshNs);
}
