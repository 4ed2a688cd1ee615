// The window program under a virtual X server (Xvfb, driven by xdotool): it shows the screen
// that the replay draws, scaled and letterboxed, after whole and partial changes and
// after a resize; and it opens the sound device only for a tone and closes it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/letterbox.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/png_image.h"
#include "test_support.h"
#include "toolkit/message_line.h"
#include "xvfb_session.h"

namespace fs = std::filesystem;

namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
};

class WindowUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(TEST_OUTPUT_DIR) / ("xvfb_" + std::to_string(getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(StartXServer(x, dir, "1280x1024x24", false));
  }

  // A failing test's folder stays, with the program's and the server's output and the screen.
  void TearDown() override {
    StopProcess(program);
    EndXServer(x, HasFailure());
    if (!HasFailure()) fs::remove_all(dir);
  }

  std::string Tool(const std::string& arguments) { return Xdo(x, arguments); }

  testing::AssertionResult StartTheProgram(const std::vector<std::string>& env = {},
                                           const std::vector<std::string>& options = {}) {
    StartProgram(program, x, options, env, dir);
    testing::AssertionResult shown =
        WaitForWindow(program, x, "--pid " + std::to_string(program.pid), window);
    if (!shown) return shown;
    // Keys go to the focused window; the pointer waits outside it, so that its cursor is not
    // in the picture.
    Tool("windowfocus " + window);
    Tool("mousemove 0 0");
    return shown;
  }

  void Keys(const std::string& keys) { Tool("key --delay 50 " + keys); }

  // Where the window is on the screen and how big.
  void Geometry(int& x0, int& y0, int& w, int& h) {
    std::istringstream shell(Tool("getwindowgeometry --shell " + window));
    std::string line;
    while (std::getline(shell, line)) {
      auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      int v = std::atoi(line.c_str() + eq + 1);
      std::string key = line.substr(0, eq);
      if (key == "X") x0 = v;
      if (key == "Y") y0 = v;
      if (key == "WIDTH") w = v;
      if (key == "HEIGHT") h = v;
    }
  }

  Pixels Screen() {
    Pixels p;
    std::ifstream in(dir / "Xvfb_screen0", std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    auto field = [&](int i) {
      const unsigned char* b = d.data() + 4 * i;
      return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    if (d.size() < 100 || field(11) != 32) return p;  // 32 bits a pixel, blue first
    size_t offset = field(0) + size_t(field(19)) * 12;
    p.width = int(field(4));
    p.height = int(field(5));
    size_t perLine = field(12);
    if (d.size() < offset + perLine * p.height) return Pixels{};
    p.rgb.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const unsigned char* q = d.data() + offset + y * perLine + 4 * x;
        p.rgb[size_t(y) * p.width + x] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
      }
    return p;
  }

  // The window's pixels that differ from the screen image as the window must show it: each
  // window pixel the screen pixel under its centre, black on the bars.
  long Mismatches(const IndexedImage& expected, std::string& where) {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    Geometry(x0, y0, w, h);
    Pixels screen = Screen();
    if (w <= 0 || h <= 0 || screen.width < x0 + w || screen.height < y0 + h) {
      where = "no window picture: window " + std::to_string(w) + " x " + std::to_string(h) +
              " at " + std::to_string(x0) + ", " + std::to_string(y0) + ", screen " +
              std::to_string(screen.width) + " x " + std::to_string(screen.height);
      return -1;
    }
    WindowRect r = LetterboxRect(w, h);
    long count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t want = 0;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
          int sx = 0, sy = 0;
          WindowToScreen(x, y, w, h, sx, sy);
          Rgb c = palette[expected.pixels[size_t(sy) * expected.width + sx] & 15];
          want = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        }
        if (screen.rgb[size_t(y0 + y) * screen.width + x0 + x] != want && count++ == 0)
          where = "first at window pixel " + std::to_string(x) + ", " + std::to_string(y) +
                  " of " + std::to_string(w) + " x " + std::to_string(h);
      }
    return count;
  }

  void ExpectShows(const std::string& snapName) {
    IndexedImage expected;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng((dir / snapName).string(), expected, error)) << error;
    long last = 0;
    std::string where;
    bool shown = WaitFor([&] { return (last = Mismatches(expected, where)) == 0; }, &program);
    EXPECT_TRUE(shown) << snapName << ": " << last << " pixels differ, " << where << "; "
                       << ProcessReport(program);
  }

  // The replay's pictures of the same session, to compare the window with.
  void Replay(const std::string& script) {
    std::ofstream((dir / "script.txt").string()) << script;
    std::string command = std::string("'") + REPLAY_EXECUTABLE + "' '" +
                          (dir / "script.txt").string() + "' '" + dir.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  fs::path dir;
  XServer x;
  Process program;
  std::string window;
};

}  // namespace

TEST_F(WindowUnderXvfb, ShowsTheReplaysScreenAfterWholeAndPartialChangesAndAResize) {
  // Right moves the menu's highlight: only the top band changes.
  Replay("snap start.png\nkey Right\nsnap right.png\nkey Right\nsnap right2.png\n");
  ASSERT_TRUE(StartTheProgram());
  ExpectShows("start.png");
  Keys("Right");
  ExpectShows("right.png");
  // A wide window: bars left and right.
  Tool("windowsize " + window + " 1100 500");
  ASSERT_TRUE(WaitFor(
      [&] {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        Geometry(x0, y0, w, h);
        return w == 1100 && h == 500;
      },
      &program))
      << ProcessReport(program);
  ExpectShows("right.png");
  Keys("Right");
  ExpectShows("right2.png");
}

TEST_F(WindowUnderXvfb, OpensTheSoundDeviceOnlyForATone) {
  std::string sound = (dir / "sound.raw").string();
  // SDL's disk driver writes what the sound card would play into a file.
  ASSERT_TRUE(StartTheProgram({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}));
  auto threads = [&] {
    return std::distance(fs::directory_iterator("/proc/" + std::to_string(program.pid) + "/task"),
                         fs::directory_iterator());
  };
  long alone = threads();
  EXPECT_FALSE(fs::exists(sound));
  // Letters in the method's field: a beep when the options screen is read, and a second one
  // when the method they give, 0, is refused.
  Keys("G");
  Keys("x Return");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(sound) && fs::file_size(sound) > 40000; }, &program))
      << ProcessReport(program);
  // Closed again after a while of silence, its thread gone.
  ASSERT_TRUE(WaitFor([&] { return threads() == alone; }, &program))
      << "the sound device stays open; " << ProcessReport(program);
  std::ifstream in(sound, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  // Each beep 200 ms of a 220 Hz square wave at 44100 samples a second (half-periods of about
  // 100 samples), and silence between the two, so that they are heard as two.
  std::vector<std::pair<size_t, size_t>> tones;
  for (size_t i = 0; i < samples.size();) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < samples.size() && samples[end] != 0) ++end;
    tones.push_back({i, end});
    i = end;
  }
  ASSERT_EQ(tones.size(), 2u) << "two beeps, heard as two";
  EXPECT_GT(tones[1].first - tones[0].second, 44100u / 50) << "at least 20 ms of silence between";
  for (auto [first, last] : tones) {
    EXPECT_NEAR(double(last - first), 8820, 1100);
    int changes = 0;
    for (size_t i = first + 1; i < last; ++i) {
      EXPECT_TRUE(samples[i] == 8000 || samples[i] == -8000) << "sample " << i;
      if (samples[i] != samples[i - 1]) ++changes;
    }
    EXPECT_NEAR(changes, (last - first) * 440.0 / 44100, 3);
  }
}

// F12's note over the picture is the message line as the program draws the same text: the
// saved screen with that message on it, in the window, pixel for pixel.
TEST_F(WindowUnderXvfb, TheNoteOverThePictureIsTheMessageLineOfItsText) {
  const fs::path saved = dir / "saved";
  ASSERT_TRUE(StartTheProgram({}, {"--save-dir", saved.string()}));
  Keys("F12");
  fs::path png;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!fs::exists(saved)) return false;
        for (const auto& entry : fs::directory_iterator(saved))
          if (entry.path().extension() == ".png") png = entry.path();
        return !png.empty();
      },
      &program))
      << ProcessReport(program);
  IndexedImage page;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(png.string(), page, error)) << error;
  StartReplayToolkit();
  std::vector<uint8_t> image = {uint8_t(page.width & 0xff), uint8_t(page.width >> 8),
                                uint8_t(page.height & 0xff), uint8_t(page.height >> 8)};
  image.insert(image.end(), page.pixels.begin(), page.pixels.end());
  PutImage(0, 0, image.data(), copyPut);
  PutMessage("Screen saved as " + png.filename().string());
  const IndexedImage noted = VisualPageImage();
  // The note stays two seconds after the files are written, and no longer.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  long fewest = -1;
  std::string where;
  while (fewest != 0 && std::chrono::steady_clock::now() < end) {
    std::string at;
    long count = Mismatches(noted, at);
    if (fewest < 0 || (count >= 0 && count < fewest)) {
      fewest = count;
      where = at;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(fewest, 0) << "at best " << fewest << " pixels differ, " << where << "; "
                       << ProcessReport(program);
}
