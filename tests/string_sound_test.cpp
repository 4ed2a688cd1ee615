// The string's sound: its voices against the closed-form modes, and when a run is heard.
#include "app/string_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "app/option_codes.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "platform/replay/replay.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"

namespace {

constexpr double pi = std::numbers::pi;

class StringSound : public ::testing::Test {
 protected:
  void TearDown() override { UnloadReplayScript(); }

  void Start(int N, int16_t shape, double harmonic = 1) {
    StartReplayToolkit();
    FillSampleAxis();
    SetDefaults();
    model.N = static_cast<int16_t>(N);
    model.shape = shape;
    model.harmonic = harmonic;
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
    ForgetVoicesHeard();
  }

  static void Play(const std::string& script) {
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script, TEST_OUTPUT_DIR, error)) << error;
  }
};

// omega_n/omega_1 = sin(n pi / (2 (N+1))) / sin(pi / (2 (N+1))): below n, more so for few
// masses and high modes.
TEST_F(StringSound, EachModeSoundsAtTheClosedFormRatioOfTwoHundredAndTwentyHertz) {
  struct {
    int N;
    int n;
    double ratio;
  } cases[] = {
      {1, 1, 1},
      {2, 2, std::sqrt(3.0)},                      // sin(pi/3) / sin(pi/6)
      {3, 2, std::sqrt(2.0) / (2 * std::sin(pi / 8))},
      {5, 3, 1 + std::sqrt(3.0)},                  // sin(pi/4) / sin(pi/12)
      {5, 5, 2 + std::sqrt(3.0)},                  // sin(5 pi/12) / sin(pi/12)
      {50, 2, std::sin(2 * pi / 102) / std::sin(pi / 102)},
      {50, 50, std::sin(50 * pi / 102) / std::sin(pi / 102)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("N " + std::to_string(c.N) + ", mode " + std::to_string(c.n));
    Start(c.N, shapePluck);
    double hertz[maxMasses], loudness[maxMasses];
    ASSERT_EQ(StringVoices(model, hertz, loudness), c.N);
    EXPECT_NEAR(hertz[0], 220, 1e-9);
    EXPECT_NEAR(hertz[c.n - 1], 220 * c.ratio, 1e-9);
    if (c.n > 1) {
      EXPECT_LT(c.ratio, c.n);  // flat of the harmonic series
    }
  }
}

TEST_F(StringSound, AStandingWaveIsOneVoiceAtFullLoudnessWhetherItIsDisplacedOrMoving) {
  // Harmonic 3 of N 5: y_j = A sin(3 j pi/6), and a quarter period on, at y 0, with
  // vy_j = A omega_3 sin(3 j pi/6); omega_3 = 2 sqrt(k/m) sin(3 pi/12).
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "moving" : "displaced");
    Start(5, shapeStandingWave, 3);
    const double omega3 = 2 * std::sqrt(model.k / model.m) * std::sin(pi / 4);
    if (moving)
      for (int j = 1; j <= 5; ++j) {
        model.vy[j] = model.y[j] * omega3;
        model.y[j] = 0;
      }
    double hertz[maxMasses], loudness[maxMasses];
    ASSERT_EQ(StringVoices(model, hertz, loudness), 5);
    for (int n = 1; n <= 5; ++n) EXPECT_NEAR(loudness[n - 1], n == 3 ? 1 : 0, 1e-12) << n;
  }
}

TEST_F(StringSound, LoudnessesFollowTheAmplitudesAndNeverAddUpBeyondOne) {
  // A pluck at the last mass of N 5 holds every mode, y_j the sum of a_n sin(j n pi/6); its
  // amplitudes from an independent projection, in mm.
  Start(5, shapePluck);
  const StringModel plucked = model;
  double a[6] = {}, sum = 0;
  for (int n = 1; n <= 5; ++n) {
    for (int j = 1; j <= 5; ++j) a[n] += plucked.y[j] * std::sin(j * n * pi / 6) / 3;
    sum += std::abs(a[n]);
  }
  for (double scale : {1.0, 10.0, 0.01}) {
    SCOPED_TRACE(scale);
    for (int j = 1; j <= 5; ++j) model.y[j] = scale * plucked.y[j];
    double hertz[maxMasses], loudness[maxMasses];
    ASSERT_EQ(StringVoices(model, hertz, loudness), 5);
    // Above the data's amplitude the voices share out 1; below it they die down with it.
    const double total = std::max(scale * sum, model.amplitude);
    double heard = 0;
    for (int n = 1; n <= 5; ++n) {
      EXPECT_NEAR(loudness[n - 1], scale * std::abs(a[n]) / total, 1e-12) << n;
      heard += loudness[n - 1];
    }
    EXPECT_LE(heard, 1 + 1e-12);
  }
}

TEST_F(StringSound, AnUnstableStringHasNoVoices) {
  Start(5, shapePluck);
  model.L0 = 2 * model.l;  // compressed springs: k_t below 0
  double hertz[maxMasses], loudness[maxMasses];
  EXPECT_EQ(StringVoices(model, hertz, loudness), 0);
}

TEST_F(StringSound, OnlyAnAnimationWithSoundOnIsHeardAndEveryStopIsSilent) {
  struct {
    const char* name;
    bool sound;
    int startKey;
    const char* script;
    long voicedCalls;  // one a frame
    long calls;
  } cases[] = {
      {"Esc", true, keySpace, "idle 2\nkey Esc\n", 3, 4},
      {"sound off", false, keySpace, "idle 2\nkey Esc\n", 0, 0},
      {"one step", true, keyEsc, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(5, shapePluck);
    model.sound = c.sound;
    if (*c.script != '\0') Play(c.script);
    RunAnimation(c.startKey);
    const HeardVoices& heard = VoicesHeard();
    EXPECT_EQ(heard.voicedCalls, c.voicedCalls);
    EXPECT_EQ(heard.calls, c.calls);
    EXPECT_EQ(heard.count, 0);
    UnloadReplayScript();
  }
}

TEST_F(StringSound, ARunThatOverflowsFallsSilentBeforeItsMessage) {
  Start(5, shapePluck);
  model.sound = true;
  model.method = 2;
  model.dt = 0.3;
  StartingShape();
  Play("idle 3000\nkey x\n");
  RunAnimation(keySpace);
  ASSERT_TRUE(model.overflowed);
  const HeardVoices& heard = VoicesHeard();
  EXPECT_GT(heard.voicedCalls, 0);
  EXPECT_EQ(heard.calls, heard.voicedCalls + 1);
  EXPECT_EQ(heard.count, 0);
}

}  // namespace
