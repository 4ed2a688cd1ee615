// What the window saves and shows of its own, checked on the replay's pages: the note in the
// message line's look, the CSV of the traced histories, and its played and recorded sessions
// against the replay's timeline.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/history_csv.h"
#include "app/integrators.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/replay/replay.h"
#include "platform/png_image.h"
#include "platform/script/script_player.h"
#include "platform/window/screen_note.h"
#include "platform/window/screen_saving.h"
#include "platform/window/session_recording.h"
#include "screen_script.h"
#include "test_support.h"
#include "toolkit/message_line.h"

// F12's files: the page as the replay's PNG and the CSV beside it, a second save under a name
// of its own, and a folder that cannot be written said in the note, with nothing left behind.
TEST(SavedScreens, AreWrittenWholeUnderNamesOfTheirOwnAndSayWhatWasWritten) {
  StartReplayToolkit();
  SetColor(14);
  Line(0, 0, 639, 349);
  const IndexedImage page = VisualPageImage();
  const std::filesystem::path dir = FreshTestOutputDir();
  auto files = [&](const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  const std::string first = SaveScreenFiles(dir.string(), page, "time (s),x\n0,1\n");
  EXPECT_EQ(first.substr(0, 40), "Screen and graph data saved as talvorin-") << first;
  // The folder by its whole name, or from "~" when it lies in the home folder.
  const std::string folderTail = "/" + dir.filename().string();
  EXPECT_NE(first.find(".png and .csv in "), std::string::npos) << first;
  EXPECT_EQ(first.substr(first.size() - folderTail.size()), folderTail) << first;
  ASSERT_EQ(files(".png").size(), 1u);
  ASSERT_EQ(files(".csv").size(), 1u);
  IndexedImage read;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng((dir / files(".png")[0]).string(), read, error)) << error;
  EXPECT_EQ(read.pixels, page.pixels);
  // Shown at 4:3, a pixel of the 640 x 350 screen is 35/48 as wide as tall.
  EXPECT_EQ(read.pixelsPerUnitX, 48u);
  EXPECT_EQ(read.pixelsPerUnitY, 35u);
  EXPECT_EQ(ReadTextFile((dir / files(".csv")[0]).string()), "time (s),x\n0,1\n");

  const std::string second = SaveScreenFiles(dir.string(), page, "");
  EXPECT_EQ(second.substr(0, 25), "Screen saved as talvorin-") << second;
  EXPECT_EQ(files(".png").size(), 2u) << "the first picture is kept";
  EXPECT_EQ(files(".csv").size(), 1u);

  // A folder below a plain file cannot be made.
  std::ofstream(dir / "plain") << "x";
  const std::string refused = SaveScreenFiles((dir / "plain" / "sub").string(), page, "");
  EXPECT_EQ(refused.substr(0, 21), "Cannot save talvorin-") << refused;
  EXPECT_NE(refused.find(".png in "), std::string::npos) << refused;
  EXPECT_NE(refused.find(folderTail + "/plain/sub: "), std::string::npos) << refused;
  EXPECT_EQ(files(".part").size(), 0u);
}

// With no folder given: the XDG pictures folder when the user dirs name one that exists, else
// the home folder, never the current one; the note writes the home folder as "~".
TEST(SavedScreens, GoByDefaultToThePicturesFolderElseTheHomeFolder) {
  StartReplayToolkit();
  const IndexedImage page = VisualPageImage();
  const std::filesystem::path home = FreshTestOutputDir();
  const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string config = savedConfig != nullptr ? savedConfig : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::create_directories(home / ".config");
  auto pngsIn = [](const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      count += entry.path().extension() == ".png";
    return count;
  };
  const struct {
    const char* userDirs;  // nullptr: no user-dirs.dirs
    const char* folder;    // under the home folder, where the picture goes
  } cases[] = {
      {nullptr, ""},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
      // A pictures folder that does not exist is not made: the home folder takes the picture.
      {"XDG_PICTURES_DIR=\"$HOME/Gone\"\n", ""},
  };
  std::filesystem::create_directories(home / "Bilder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userDirs != nullptr ? c.userDirs : "no user dirs");
    std::filesystem::remove(home / ".config" / "user-dirs.dirs");
    if (c.userDirs != nullptr) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
    const std::filesystem::path folder = home / c.folder;
    const int before = pngsIn(folder);
    const std::string note = SaveScreenFiles("", page, "");
    EXPECT_EQ(pngsIn(folder), before + 1) << note;
    const std::string shown = *c.folder != '\0' ? std::string(" in ~/") + c.folder : " in ~";
    EXPECT_EQ(note.substr(note.size() - shown.size()), shown) << note;
  }
  EXPECT_FALSE(std::filesystem::exists(home / "Gone"));
  setenv("HOME", savedHome.c_str(), 1);
  if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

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

namespace {

std::vector<std::string> CsvLines() {
  std::vector<std::string> lines;
  std::istringstream in(HistoriesCsvText());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// frames frames of a run as the run loop makes them.
void RunFrames(int frames) {
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < model.displayEvery; ++i) {
      model.time += model.dt;
      Step();
    }
    RecordSample();
  }
}

}  // namespace

// One row per sample of the sweep in use, oldest first: the clock of each sample as the run
// loop had it, bit for bit, and the two histories' values; after a wrap the sweep starts with
// the last point of the one before.
TEST(HistoriesCsv, RowsHoldEachSamplesClockAndBothHistories) {
  StartReplayToolkit();
  SetDefaults();
  model.harmonic = 1;
  model.type2 = 3;  // vx of mass 10
  model.dt = 0.03;
  model.displayEvery = 7;
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  std::vector<double> clocks = {model.time};
  for (int f = 0; f < 250; ++f) {
    RunFrames(1);
    clocks.push_back(model.time);
  }
  // 251 samples: the second sweep holds the first's last point and the 50 since.
  ASSERT_EQ(model.sampleCount, 51);
  std::vector<std::string> lines = CsvLines();
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], "time (s),y of mass 2 (mm),vx of mass 10 (m/s)");
  for (int j = 1; j <= model.sampleCount; ++j) {
    std::istringstream row(lines[j]);
    std::string t, a, b;
    std::getline(row, t, ',');
    std::getline(row, a, ',');
    std::getline(row, b);
    SCOPED_TRACE("row " + std::to_string(j));
    EXPECT_EQ(std::stod(t), clocks[clocks.size() - 1 - (model.sampleCount - j)]);
    EXPECT_EQ(std::stod(a), history1[j]);
    EXPECT_EQ(std::stod(b), history2[j]);
  }
  // Only the run display with its time graphs on the visible page has histories to save.
  ClearPages();
  EXPECT_EQ(HistoriesCsv(), "");
}

// x is traced as the displacement from rest, and the header says so.
TEST(HistoriesCsv, NamesTheXTraceAsTheDisplacementFromRest) {
  StartReplayToolkit();
  SetDefaults();
  model.type1 = 1;
  model.type2 = 4;
  model.atom2 = 7;
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  EXPECT_EQ(CsvLines()[0], "time (s),x from rest of mass 2 (m),vy of mass 7 (mm/s)");
  ASSERT_EQ(CsvLines().size(), 2u);
  EXPECT_EQ(CsvLines()[1].substr(0, 2), "0,");
}

// ---- Sessions played and recorded: the replay's timeline --------------------------------

namespace {

// A program as the timeline sees it: a poll of some kind, after which it may read one byte of
// the keyboard buffer.
struct ProgramPoll {
  PollKind kind;
  bool reads;
};

// count polls of random kinds, the first readsFirst of them keyboard reads; a keyboard read
// takes a byte, except from deafFrom to deafTo, where the program reads nothing (a key it
// never takes).
std::vector<ProgramPoll> ProgramPolls(int count, unsigned seed, int deafFrom = -1, int deafTo = -1,
                                      int readsFirst = 0) {
  std::mt19937 random(seed);
  std::vector<ProgramPoll> polls;
  for (int i = 0; i < count; ++i) {
    unsigned pick = random() % 10;
    PollKind kind = pick < 4 ? PollKind::keyTest : pick < 7 ? PollKind::keyRead : PollKind::mouseRead;
    if (i < readsFirst) kind = PollKind::keyRead;
    polls.push_back({kind, kind == PollKind::keyRead && !(i >= deafFrom && i < deafTo)});
  }
  return polls;
}

// What the program sees of its input after a poll: the waiting keys and the mouse.
std::string SeenInput() {
  std::string keys;
  for (uint8_t code : platform.keys) keys += std::to_string(code) + " ";
  return "keys [" + keys + "] mouse " + std::to_string(platform.mouse.x) + "," +
         std::to_string(platform.mouse.y) + "," + std::to_string(platform.mouse.buttons);
}

std::string Seen() { return SeenInput() + " memory " + std::to_string(platform.memoryLimit); }

void AfterPoll(const ProgramPoll& poll, std::vector<std::string>& trace) {
  trace.push_back(Seen());
  if (poll.reads && !platform.keys.empty()) platform.keys.pop_front();
}

// The replay's polls, up to the poll that would end it.
std::vector<std::string> ReplayTrace(const std::vector<ProgramPoll>& polls, size_t count) {
  std::vector<std::string> trace;
  for (size_t i = 0; i < count; ++i) {
    PollInput(polls[i].kind);
    AfterPoll(polls[i], trace);
  }
  return trace;
}

std::filesystem::path SessionDir() {
  std::filesystem::path dir = std::filesystem::path(TEST_OUTPUT_DIR) / "sessions" /
                              testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

// The window's player performs every step at the poll where the replay would, and its script
// ends where the replay's would; a step that the window paces is one that gives input.
TEST(PlayedSessionDeathTest, GivesEachStepAtTheReplaysPollAndEndsWhereItEnds) {
  struct {
    const char* script;
    int deafFrom, deafTo;
  } cases[] = {
      {"key a\ntext bc d\nmove 5 6\nidle 3\nclick 7 8\nmemory 5000\nkey F2 2\nsnap s.png\n"
       "dump d.json\nkey Enter\nrelease 9 9\nidle 2\n", -1, -1},
      {"nomouse\nkey x\nclick 1 1\nmove 2 2\nkey Esc\n", -1, -1},
      // A key the program leaves unread holds the next step back for 10,000 polls only.
      {"key a\nkey b\npress 3 4\nkey c\n", 0, 25000},
  };
  const std::filesystem::path dir = SessionDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<ProgramPoll> polls = ProgramPolls(30000, 7, c.deafFrom, c.deafTo);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << c.script;
    StartReplayGraphics();
    std::string error;
    ASSERT_TRUE(StartPlaying((dir / "script.txt").string(), error)) << error;
    std::vector<std::string> played;
    size_t end = 0;
    for (; end < polls.size(); ++end) {
      const std::string before = SeenInput();
      const bool due = PlayStepDue(polls[end].kind);
      PlayPoll(polls[end].kind);
      if (!Playing()) break;
      EXPECT_EQ(due, SeenInput() != before) << "poll " << end;
      AfterPoll(polls[end], played);
    }
    ASSERT_FALSE(Playing()) << "the script did not end";
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png")) << "a demonstration writes no files";

    StartReplayGraphics();
    ASSERT_TRUE(LoadReplayScript((dir / "script.txt").string(), dir.string(), error)) << error;
    EXPECT_EQ(ReplayTrace(polls, end), played);
    EXPECT_EQ(std::filesystem::exists(dir / "s.png"),
              std::string(c.script).find("snap s.png") != std::string::npos);
    EXPECT_EXIT(
        {
          ReplayTrace(polls, 0);
          PollInput(polls[end].kind);
          std::exit(1);
        },
        testing::ExitedWithCode(0), "^script ended\n$");
    UnloadReplayScript();
  }
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the user does before a poll, as the window hands it to the recorder.
struct UserInput {
  enum { key, motion, button } what;
  int a;  // key: the code; mouse: x
  int b;  // key: 1 for extended; mouse: y
  bool down = false;
};

}  // namespace

// A session recorded as the window records it replays to the same input at every poll: keys
// typed faster than the program reads them, a key it never reads, clicks while it reads only
// the keyboard, more text than a line of a script holds, and a wait longer than an idle line.
// A window closed while the program handles a key ends at its next poll, and so does the
// replay.
TEST(RecordedSessionDeathTest, ReplaysToTheSameInputAtEveryPollAndEndsWhereTheWindowEnded) {
  struct Case {
    const char* name;
    int polls;
    int deafFrom, deafTo;
    int readsFirst;
    std::vector<std::pair<int, UserInput>> input;  // at the poll of that index
    bool closedMidKey = false;  // the window closes while the last key given is handled
  };
  std::vector<Case> cases = {
      {"keys and the mouse", 3000, -1, -1, 0, {}},
      {"a key never read", 40000, 100, 30000, 0, {}},
      {"closed while a key is handled", 700, -1, -1, 700, {}, true},
      {"a long text and a long wait", 260000, -1, -1, 3000, {}},
  };
  std::mt19937 random(11);
  const int named[] = {13, 27, 9, 8, 32, 'a', 'Z', '5', '#', '~'};
  for (int i = 0; i < 400; ++i) {
    int poll = static_cast<int>(random() % 2900);
    switch (random() % 5) {
      case 0: cases[0].input.push_back({poll, {UserInput::key, 59 + int(random() % 10), 1}}); break;
      case 1: cases[0].input.push_back({poll, {UserInput::key, named[random() % 10], 0}}); break;
      case 2: cases[0].input.push_back({poll, {UserInput::key, 1 + int(random() % 26), 0}}); break;
      case 3:
        cases[0].input.push_back({poll, {UserInput::motion, int(random() % 640), int(random() % 350)}});
        break;
      default:
        cases[0].input.push_back(
            {poll, {UserInput::button, int(random() % 640), int(random() % 350), random() % 2 == 0}});
    }
  }
  for (int i = 0; i < 20; ++i) cases[1].input.push_back({50 + 2000 * i, {UserInput::key, 'k', 0}});
  cases[1].input.push_back({35000, {UserInput::button, 5, 6, true}});
  // A key before every poll, and every poll a read: the last poll gives one too.
  for (int i = 0; i < 700; ++i)
    cases[2].input.push_back({i, {UserInput::key, i % 7 == 0 ? 13 : 'a' + i % 26, 0}});
  for (int i = 0; i < 2000; ++i) cases[3].input.push_back({i, {UserInput::key, 'a' + i % 26, 0}});
  cases[3].input.push_back({250000, {UserInput::key, 27, 0}});

  const std::filesystem::path dir = SessionDir();
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::stable_sort(c.input.begin(), c.input.end(),
                     [](const auto& p, const auto& q) { return p.first < q.first; });
    const std::vector<ProgramPoll> polls = ProgramPolls(c.polls, 3, c.deafFrom, c.deafTo, c.readsFirst);
    const std::string path = (dir / "session.txt").string();
    StartReplayGraphics();
    std::string error;
    ASSERT_TRUE(StartRecording(path, error)) << error;
    std::vector<std::string> recorded;
    size_t next = 0;
    for (const ProgramPoll& poll : polls) {
      for (; next < c.input.size() && c.input[next].first == static_cast<int>(recorded.size()); ++next) {
        const UserInput& in = c.input[next].second;
        if (in.what == UserInput::key) RecordKeyPress(in.a, in.b != 0);
        if (in.what == UserInput::motion) RecordMouseMotion(in.a, in.b);
        if (in.what == UserInput::button) RecordMouseButtons(in.down, in.a, in.b);
      }
      RecordPoll(poll.kind);
      AfterPoll(poll, recorded);
    }
    if (c.closedMidKey) {
      ASSERT_TRUE(platform.keys.empty()) << "the last key given was read";
      RecordClosedBetweenPolls();
    }
    EXPECT_TRUE(FinishRecording());
    const std::string script = ReadTextFile(path);
    EXPECT_NE(script.find("\nkey "), std::string::npos);
    EXPECT_EQ(script.find("\n# the window was closed while the program was busy") != std::string::npos,
              c.closedMidKey);

    StartReplayGraphics();
    ASSERT_TRUE(LoadReplayScript(path, dir.string(), error)) << error;
    const std::vector<std::string> replayed = ReplayTrace(polls, polls.size());
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
      ASSERT_EQ(replayed[i], recorded[i]) << "poll " << i;
    // The replay ends at the next poll, where the window ended.
    if (c.closedMidKey) {
      EXPECT_EXIT(
          {
            PollInput(PollKind::keyRead);
            std::exit(1);
          },
          testing::ExitedWithCode(0), "^script ended\n$");
    }
    UnloadReplayScript();
  }
  const std::string last = ReadTextFile((dir / "session.txt").string());
  EXPECT_NE(last.find("\nidle 100000\n"), std::string::npos) << "a wait longer than a line";
  size_t longest = 0;
  for (const std::string& line : Lines(last))
    if (line.rfind("text ", 0) == 0) longest = std::max(longest, line.size());
  EXPECT_EQ(longest, 1000u) << "a text longer than a line goes on the next";
}

// A size limit stands in for a full disk: the first write that fails ends the recording,
// says so for the window's note, hands the program the keys it held back, and leaves the
// file of that name as it was, with nothing beside it.
TEST(RecordedSession, AWriteThatFailsEndsTheRecordingAndLeavesTheOldFile) {
  const std::filesystem::path dir = SessionDir();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "session.txt") << "old";
  StartReplayGraphics();
  std::string error;
  ASSERT_TRUE(StartRecording((dir / "session.txt").string(), error)) << error;
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string typed = "abcdefghijklmnopqrstuvwxyz";
  for (char c : typed) RecordKeyPress(c, false);
  RecordKeyPress(59, true);
  // The program reads each key it is given; idle polls between make the script's lines.
  std::string keys;
  for (int i = 0; i < 100 && Recording(); ++i) {
    RecordPoll(i % 3 == 0 ? PollKind::keyRead : PollKind::mouseRead);
    if (!platform.keys.empty()) {
      keys += static_cast<char>(platform.keys.front());
      platform.keys.pop_front();
    }
  }
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(Recording());
  const std::string path = (dir / "session.txt").string();
  EXPECT_EQ(TakeSessionNote(), "Recording stopped: cannot write " + path + ": File too large");
  EXPECT_EQ(TakeSessionNote(), "") << "said once";
  EXPECT_FALSE(FinishRecording());
  // Every key reached the program, in order, those given before the failure first.
  keys.append(platform.keys.begin(), platform.keys.end());
  EXPECT_EQ(keys, typed + std::string("\0;", 2));
  EXPECT_EQ(ReadTextFile(path), "old");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"session.txt"});
  StartReplayGraphics();
}
