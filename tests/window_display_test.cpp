// The window program on a display server, Xvfb driven by xdotool: it shows the screen that the
// replay draws, scaled and letterboxed, after whole and partial changes and after a resize,
// with F12's note over it as the message line draws its text, and it does so on a Wayland
// compositor too; its first window fits the screen; it takes the menus' letters on a Russian
// layout; it opens the sound device only for a tone and closes it again; and a run with the
// sound on is heard as the string's modes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
#include "platform/window/window_icon.h"
#include "png_reading.h"
#include "replay_run.h"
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

  // The window picture of this size that shows the screen image, found anywhere on the
  // screen: for a window placed by a compositor that xdotool cannot ask. The mismatches at the
  // best place that shows at least a grid of the picture's points.
  long MismatchesAnywhere(const IndexedImage& expected, int w, int h, std::string& where) {
    Pixels screen = Screen();
    if (screen.width < w || screen.height < h) {
      where = "no screen";
      return -1;
    }
    std::vector<uint32_t> want(size_t(w) * h, 0);
    WindowRect r = LetterboxRect(w, h);
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        int sx = 0, sy = 0;
        WindowToScreen(x, y, w, h, sx, sy);
        Rgb c = palette[expected.pixels[size_t(sy) * expected.width + sx] & 15];
        want[size_t(y) * w + x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    // Places are tried on a grid of the picture's points first, its coloured ones before its
    // black ones, as the screen around the window is mostly black or grey.
    std::vector<std::pair<int, int>> probes;
    for (int y = 0; y < h; y += h / 16)
      for (int x = 0; x < w; x += w / 16) probes.push_back({x, y});
    std::stable_partition(probes.begin(), probes.end(),
                          [&](auto p) { return want[size_t(p.second) * w + p.first] != 0; });
    long best = -1;
    for (int y0 = 0; y0 + h <= screen.height; ++y0)
      for (int x0 = 0; x0 + w <= screen.width; ++x0) {
        auto at = [&](int x, int y) { return screen.rgb[size_t(y0 + y) * screen.width + x0 + x]; };
        bool likely = true;
        for (auto [x, y] : probes)
          if (at(x, y) != want[size_t(y) * w + x]) {
            likely = false;
            break;
          }
        if (!likely) continue;
        long count = 0;
        std::string first;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (at(x, y) != want[size_t(y) * w + x] && count++ == 0)
              first = ", first at window pixel " + std::to_string(x) + ", " + std::to_string(y);
        if (best < 0 || count < best) {
          best = count;
          where = "at " + std::to_string(x0) + ", " + std::to_string(y0) + first;
        }
        if (count == 0) return 0;
      }
    if (best < 0) where = "no place on the screen shows the picture's grid of points";
    return best;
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
    const ReplayRun run = RunReplay(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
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

// The run started from the first options screen stopped, the Extras screen set to a pluck
// (at its mass 5), with the sound switched on if asked, and a run of the data screen at N 5.
static const char* const pluckAtFive = "Return Escape M E 2";
static const char* const soundOn = "Tab Tab Tab Tab Tab space";
static const char* const runAtFive = "Return S 5 space Return";

// The magnitude of a Hann-windowed stretch of samples at a frequency, by a plain DFT sum.
static double Magnitude(const std::vector<int16_t>& x, size_t first, size_t count,
                        double hertz) {
  const double pi = 3.141592653589793;
  double re = 0, im = 0;
  for (size_t i = 0; i < count; ++i) {
    double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(count));
    double a = 2 * pi * hertz * double(i) / 44100;
    re += w * x[first + i] * std::cos(a);
    im -= w * x[first + i] * std::sin(a);
  }
  return std::sqrt(re * re + im * im);
}

TEST_F(WindowUnderXvfb, APluckOfFiveMassesSoundsItsFiveModesAndFallsSilentAtEsc) {
  std::string sound = (dir / "sound.raw").string();
  ASSERT_TRUE(StartTheProgram({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}));
  Keys("G");
  Keys(std::string(pluckAtFive) + " " + soundOn + " " + runAtFive);
  // S16 mono at 44100 a second, as the device is opened: over a second of the run.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(sound) && fs::file_size(sound) > 120000; }, &program))
      << ProcessReport(program);
  Keys("Escape");
  const auto grown = [&] { return fs::exists(sound) ? fs::file_size(sound) : 0; };
  const auto stopped = grown();
  ASSERT_TRUE(WaitFor([&] { return grown() > stopped + 2 * 44100; }, &program)) << ProcessReport(program);
  std::ifstream in(sound, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  // Silence within a quarter of a second of Esc: what was queued ahead, and the fade.
  const size_t tail = stopped / 2;
  size_t lastHeard = samples.size();
  while (lastHeard > 0 && samples[lastHeard - 1] == 0) --lastHeard;
  EXPECT_LE(lastHeard, tail + 11025) << "heard until sample " << lastHeard << " of "
                                     << samples.size() << ", Esc at about " << tail;
  EXPECT_GT(lastHeard, tail) << "the run is heard until Esc";
  // The run's sound: never clipped, and from 0.2 s after its start (past the fade-in) a
  // stretch of 32768 samples, bins of 1.35 Hz refined by a parabola through each peak's
  // logarithms.
  size_t start = 0;
  while (start < samples.size() && samples[start] == 0) ++start;
  const size_t first = start + 8820, count = 32768;
  ASSERT_LE(first + count, tail) << samples.size() << " samples, the first heard at " << start;
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return std::abs(s) < 32767; }));
  const double bin = 44100.0 / count;
  std::vector<double> spectrum;
  for (double f = 0; f < 1200; f += bin) spectrum.push_back(Magnitude(samples, first, count, f));
  const double loudest = *std::max_element(spectrum.begin(), spectrum.end());
  std::vector<double> peaks;
  for (size_t i = 1; i + 1 < spectrum.size(); ++i) {
    if (spectrum[i] < loudest / 50 || spectrum[i] < spectrum[i - 1] || spectrum[i] <= spectrum[i + 1])
      continue;
    double a = std::log(spectrum[i - 1]), b = std::log(spectrum[i]), c = std::log(spectrum[i + 1]);
    peaks.push_back((double(i) + 0.5 * (a - c) / (a - 2 * b + c)) * bin);
  }
  // omega_n/omega_1 = sin(n pi/12) / sin(pi/12) for N 5, from 220 Hz.
  ASSERT_EQ(peaks.size(), 5u) << "peaks at " << testing::PrintToString(peaks);
  const double pi = 3.141592653589793;
  for (int n = 1; n <= 5; ++n) {
    const double ratio = std::sin(n * pi / 12) / std::sin(pi / 12);
    EXPECT_NEAR(peaks[n - 1] / peaks[0], ratio, 0.01 * ratio) << "mode " << n;
    std::printf("mode %d: %.2f Hz, ratio %.4f against %.4f\n", n, peaks[n - 1], peaks[n - 1] / peaks[0], ratio);
  }
  EXPECT_NEAR(peaks[0], 220, 2.2);
}

TEST_F(WindowUnderXvfb, APluckWithTheSoundOffWritesNoSound) {
  std::string sound = (dir / "sound.raw").string();
  ASSERT_TRUE(StartTheProgram({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}));
  Keys("G");
  Keys(std::string(pluckAtFive) + " " + runAtFive);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(ProcessEnded(program)) << ProcessReport(program);
  EXPECT_FALSE(fs::exists(sound));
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
  PutMessage("Screen saved as " + png.filename().string() + " in " + saved.string());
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

// On a Wayland compositor, with no X display to fall back on, the window opens and shows the
// screen the replay draws (SDL's Wayland driver gives a window no framebuffer: the renderer
// draws instead).
TEST_F(WindowUnderXvfb, OpensAndDrawsOnAWaylandCompositor) {
  // The pointer out of the way before the compositor starts, beside its window: else the
  // compositor draws its own where the pointer entered, maybe over the picture.
  Tool("mousemove 1279 1023");
  WaylandServer wayland;
  ASSERT_TRUE(StartWaylandServer(wayland, x, dir, 1200, 900));
  Replay("snap start.png\n");
  IndexedImage expected;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng((dir / "start.png").string(), expected, error)) << error;
  // A whole scale across: GL's nearest texel at a column on the edge between two is either.
  // Under the leak checker, the GL driver and the decorations that SDL loads for Wayland are
  // unloaded before the check, so their leaks cannot be told from ours by name: ours are
  // checked by the window's other tests, which run the same program on X11.
  StartProgram(program, x, {"--scale", "1", "--dump-at-exit", (dir / "window.json").string()},
               {"DISPLAY=", "SDL_VIDEODRIVER=wayland", "XDG_RUNTIME_DIR=" + wayland.runtimeDir.string(),
                "WAYLAND_DISPLAY=" + wayland.socket, "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"},
               dir);
  long last = -1;
  std::string where;
  EXPECT_TRUE(WaitFor([&] { return (last = MismatchesAnywhere(expected, 640, 480, where)) == 0; },
                      &program))
      << last << " pixels differ " << where << "; " << ProcessReport(program) << "\n"
      << ProcessReport(wayland.compositor);
  // SDL turns the end of the session into a close of the window: the program ends as Quit ends it.
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return ProcessEnded(program); }));
  EXPECT_TRUE(WIFEXITED(program.status) && WEXITSTATUS(program.status) == 0) << ProcessReport(program);
  EXPECT_EQ(ReadTextFile((dir / "stderr.txt").string()).find("Graphics Error"), std::string::npos)
      << ProcessReport(program);
  EXPECT_NE(ReadTextFile((dir / "window.json").string()).find("\"mainChoice\""), std::string::npos);
  EndWaylandServer(wayland);
}

// The first window fits the screen's usable area with its title bar and frame: 960 x 720
// where that fits, else the largest whole times 640 x 480; a --scale larger than fits is
// reduced, and one line says so. The window carries the icon the desktop's files show.
TEST_F(WindowUnderXvfb, TheFirstWindowFitsTheScreenWithItsFrameAndCarriesTheIcon) {
  const struct {
    const char* screen;
    int width, height;  // the screen's
    std::vector<std::string> options;
    int windowWidth, windowHeight;
    std::string said;  // on standard error
  } cases[] = {
      {"1024x600x24", 1024, 600, {}, 640, 480, ""},
      {"1024x600x24", 1024, 600, {"--scale", "8"}, 640, 480,
       "talvorin: --scale 8 is larger than the screen; the window is 640 x 480\n"},
      {"1280x1024x24", 1280, 1024, {}, 960, 720, ""},
      {"1280x1024x24", 1280, 1024, {"--scale", "2"}, 640, 480,
       "talvorin: --scale 2 is larger than the screen; the window is 640 x 480\n"},
  };
  std::vector<uint8_t> rgba = IconPixels(64);
  std::string icon = "64, 64";
  for (size_t i = 0; i < rgba.size(); i += 4)
    icon += ", " + std::to_string(uint32_t(rgba[i + 3]) << 24 | uint32_t(rgba[i]) << 16 |
                                  uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + (c.options.empty() ? "" : " " + c.options[1]));
    EndXServer(x, false);
    ASSERT_TRUE(StartXServer(x, dir, c.screen, true));
    StartProgram(program, x, c.options, {}, dir);
    ASSERT_TRUE(WaitForWindow(program, x, "--pid " + std::to_string(program.pid), window));
    auto number = [&](const std::string& text, const std::string& key) {
      size_t at = text.find(key);
      return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
    };
    // The frame's extents come once the window manager has framed the window.
    int left = 0, right = 0, top = 0, bottom = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          std::string extents =
              Shell("DISPLAY=" + x.display + " xprop -id " + window + " _NET_FRAME_EXTENTS");
          if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                          &right, &top, &bottom) != 4)
            return false;
          std::string info = Shell("DISPLAY=" + x.display + " xwininfo -id " + window);
          wx = number(info, "Absolute upper-left X:");
          wy = number(info, "Absolute upper-left Y:");
          ww = number(info, "Width:");
          wh = number(info, "Height:");
          return ww == c.windowWidth && wh == c.windowHeight;
        },
        &program))
        << "the window is " << ww << " x " << wh << "; " << ProcessReport(program);
    EXPECT_GT(top, 0) << "openbox draws a title bar";
    EXPECT_GE(wx - left, 0);
    EXPECT_GE(wy - top, 0) << "the title bar is on the screen";
    EXPECT_LE(wx + ww + right, c.width);
    EXPECT_LE(wy + wh + bottom, c.height);
    EXPECT_EQ(Shell("DISPLAY=" + x.display + " xprop -notype -id " + window + " 32c _NET_WM_ICON"),
              "_NET_WM_ICON = " + icon + "\n");
    StopProcess(program);
    EXPECT_EQ(ReadTextFile((dir / "stderr.txt").string()), c.said);
  }
}

// On a Russian layout the keys type Cyrillic letters, which the code page lacks: the menus'
// letters are chosen by the key's place, as on a Latin layout.
TEST_F(WindowUnderXvfb, AMenuItemIsChosenByTheKeysPlaceOnARussianLayout) {
  ASSERT_EQ(std::system(("setxkbmap -display " + x.display + " -layout ru").c_str()), 0);
  Replay("key h\nsnap help.png\n");
  ASSERT_TRUE(StartTheProgram());
  // The key of H on a Latin layout.
  Keys("Cyrillic_er");
  ExpectShows("help.png");
}
