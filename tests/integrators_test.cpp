// The spring forces, the two integration methods, and their motion against the analytic
// normal modes of a chain of masses.
#include "app/integrators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "app/energy_display.h"
#include "app/string_model.h"
#include "reference_steps.h"
#include "string_start.h"

namespace {

constexpr double pi = std::numbers::pi;

// The default string (N 20, m 0.2, k 1.2) in its first harmonic at rest.
class IntegratorsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartString(20, 1, 1.5, 0); }

  static void StartString(int16_t N, double harmonic, double amplitude, double L0) {
    model = {};
    SetDefaults();
    model.N = N;
    DeriveSpacing();
    model.harmonic = harmonic;
    model.amplitude = amplitude;
    model.L0 = L0;
    StartingShape();
  }

  static bool SameState(const StringModel& a, const StringModel& b) {
    return std::equal(a.x, a.x + pointCapacity, b.x) && std::equal(a.y, a.y + pointCapacity, b.y) &&
           std::equal(a.vx, a.vx + pointCapacity, b.vx) &&
           std::equal(a.vy, a.vy + pointCapacity, b.vy) && a.time == b.time;
  }
};

TEST_F(IntegratorsTest, StraightStringStaysPutForAnyRestLength) {
  const double l = 20.0 / 21;
  for (double L0 : {0.0, 0.5, l, 3.0}) {
    for (int16_t method : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << "L0 " << L0 << " method " << method);
      StartString(20, 1, 0, L0);
      double fx[pointCapacity] = {};
      double fy[pointCapacity] = {};
      SpringForces(model.x, model.y, fx, fy);
      for (int i = 1; i <= 20; ++i) {
        EXPECT_NEAR(fx[i], 0.0, 1e-13) << i;
        EXPECT_EQ(fy[i], 0.0) << i;
      }
      model.method = method;
      for (int s = 0; s < 500; ++s) Step();
      for (int i = 1; i <= 20; ++i) {
        EXPECT_NEAR(model.x[i], i * l, 1e-11) << i;
        EXPECT_EQ(model.y[i], 0.0) << i;
        EXPECT_NEAR(model.vx[i], 0.0, 1e-11) << i;
        EXPECT_EQ(model.vy[i], 0.0) << i;
      }
    }
  }
}

// Each spring pulls along the line between its masses with tension k (length - L0); one
// mass between the two ends shows it with the lengths worked out independently.
TEST_F(IntegratorsTest, ForceIsTheTensionAlongEachSpring) {
  struct Case {
    double x, y, L0;
  };
  const Case cases[] = {{3, 4, 2}, {3, 4, 0}, {10, 0, 4}, {10, 0, 12}, {15, -2.5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " L0 " << c.L0);
    StartString(1, 1, 0, c.L0);
    model.x[1] = c.x;
    model.y[1] = c.y;
    double fx[pointCapacity] = {};
    double fy[pointCapacity] = {};
    SpringForces(model.x, model.y, fx, fy);
    const double lenL = std::hypot(c.x, c.y);
    const double lenR = std::hypot(20 - c.x, c.y);
    const double tensionL = model.k * (lenL - c.L0);
    const double tensionR = model.k * (lenR - c.L0);
    EXPECT_NEAR(fx[1], -tensionL * c.x / lenL + tensionR * (20 - c.x) / lenR, 1e-12);
    EXPECT_NEAR(fy[1], -tensionL * c.y / lenL - tensionR * c.y / lenR, 1e-12);
  }
}

TEST_F(IntegratorsTest, LinearSpringsWithZeroRestLength) {
  const double sentinel = 777.0;
  for (double wobble : {0.0, 0.3}) {
    SCOPED_TRACE(wobble);
    for (int i = 1; i <= 20; ++i) {
      model.x[i] = i * model.l + wobble * std::sin(7.0 * i);
      model.y[i] = 1.7 * std::cos(3.0 * i);
    }
    double fx[pointCapacity];
    double fy[pointCapacity];
    std::fill(fx, fx + pointCapacity, sentinel);
    std::fill(fy, fy + pointCapacity, sentinel);
    SpringForces(model.x, model.y, fx, fy);
    const double* x = model.x;
    const double* y = model.y;
    for (int i = 1; i <= 20; ++i) {
      SCOPED_TRACE(i);
      // The x positions, wobbling or not, do not enter the y force.
      EXPECT_NEAR(fy[i], -model.k * (2 * y[i] - y[i - 1] - y[i + 1]), 1e-12);
      EXPECT_NEAR(fx[i], -model.k * (2 * x[i] - x[i - 1] - x[i + 1]), 1e-12);
    }
    for (int i : {0, 21}) {
      EXPECT_EQ(fx[i], sentinel);
      EXPECT_EQ(fy[i], sentinel);
    }
  }
}

// From rest both methods take the same velocity from the starting forces; Euler moves with
// that velocity for the whole step, the half step with half of it.
TEST_F(IntegratorsTest, OneStepFromRestEulerAgainstHalfStep) {
  struct Case {
    int16_t method;
    double moveFraction;  // of (f/m) dt^2
  };
  const Case cases[] = {{1, 1.0}, {2, 0.5}};
  for (double L0 : {0.0, 0.5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "L0 " << L0 << " method " << c.method);
      StartString(20, 2, 1.5, L0);
      const StringModel start = model;
      double fx[pointCapacity] = {};
      double fy[pointCapacity] = {};
      SpringForces(start.x, start.y, fx, fy);
      model.method = c.method;
      Step();
      const double m = start.m;
      const double dt = start.dt;
      for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(model.vy[i], fy[i] / m * dt, 1e-13);
        EXPECT_NEAR(model.vx[i], fx[i] / m * dt, 1e-13);
        EXPECT_NEAR(model.y[i] - start.y[i], c.moveFraction * fy[i] / m * dt * dt, 1e-14);
        EXPECT_NEAR(model.x[i] - start.x[i], c.moveFraction * fx[i] / m * dt * dt, 1e-14);
      }
      // The rest length makes the string pull along x too, so both directions were tested.
      if (L0 != 0) {
        EXPECT_GT(std::abs(fx[3]), 1e-3);
      }
    }
  }
}

TEST_F(IntegratorsTest, StepFollowsTheMethodCode) {
  struct Case {
    int16_t method;
    void (*expected)();  // nullptr: nothing
  };
  const Case cases[] = {{1, EulerStep}, {2, HalfStep},  {3, VerletStep}, {4, RungeKuttaStep},
                        {0, nullptr},   {5, nullptr},   {-1, nullptr},   {100, nullptr}};
  StartString(20, 1, 1.5, 0.4);
  for (int s = 0; s < 7; ++s) HalfStep();  // moving, so every update shows
  const StringModel moving = model;
  StringModel results[4];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    model = moving;
    if (c.expected != nullptr) c.expected();
    const StringModel expected = model;
    model = moving;
    model.method = c.method;
    Step();
    EXPECT_TRUE(SameState(model, expected));
    if (c.expected != nullptr) {
      EXPECT_FALSE(SameState(model, moving));
      results[c.method - 1] = model;
    }
  }
  // Four methods, four different strings.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_FALSE(SameState(results[a], results[b])) << a << b;
}

TEST_F(IntegratorsTest, FixedEndsAndUnusedEntriesNeverChange) {
  const double sentinel = -4242.0;
  for (int16_t method : {1, 2, 3, 4}) {
    SCOPED_TRACE(method);
    StartString(20, 3, 300, 0.5);  // far from linear: y of hundreds next to x of one
    for (int i = 22; i < pointCapacity; ++i) {
      model.x[i] = model.y[i] = model.vx[i] = model.vy[i] = sentinel;
    }
    model.method = method;
    for (int s = 0; s < 2000; ++s) Step();
    EXPECT_EQ(model.x[0], 0.0);
    EXPECT_EQ(model.y[0], 0.0);
    EXPECT_EQ(model.x[21], 20.0);
    EXPECT_EQ(model.y[21], 0.0);
    for (int i : {0, 21}) {
      EXPECT_EQ(model.vx[i], 0.0);
      EXPECT_EQ(model.vy[i], 0.0);
    }
    for (int i = 22; i < pointCapacity; ++i) {
      EXPECT_EQ(model.x[i], sentinel);
      EXPECT_EQ(model.vy[i], sentinel);
    }
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(std::isfinite(model.y[i])) << i;
  }
}

// Masses 5 and 6 on the same point: the spring between them is left out, the others pull.
TEST_F(IntegratorsTest, SpringOfZeroLengthExertsNoForce) {
  for (double L0 : {0.0, 0.5}) {
    for (int16_t method : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << "L0 " << L0 << " method " << method);
      StartString(20, 1, 1.5, L0);
      model.x[6] = model.x[5];
      model.y[6] = model.y[5];
      double fx[pointCapacity] = {};
      double fy[pointCapacity] = {};
      SpringForces(model.x, model.y, fx, fy);
      const double* x = model.x;
      const double* y = model.y;
      const double k = model.k;
      const double len45 = std::hypot(x[5] - x[4], y[5] - y[4]);
      const double len67 = std::hypot(x[7] - x[6], y[7] - y[6]);
      EXPECT_NEAR(fx[5], -k * (x[5] - x[4]) * (1 - L0 / len45), 1e-12);
      EXPECT_NEAR(fy[5], -k * (y[5] - y[4]) * (1 - L0 / len45), 1e-12);
      EXPECT_NEAR(fx[6], -k * (x[6] - x[7]) * (1 - L0 / len67), 1e-12);
      EXPECT_NEAR(fy[6], -k * (y[6] - y[7]) * (1 - L0 / len67), 1e-12);
      model.method = method;
      Step();
      for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(std::isfinite(model.x[i]) && std::isfinite(model.y[i]) &&
                    std::isfinite(model.vx[i]) && std::isfinite(model.vy[i]))
            << i;
      }
    }
  }
}

// Amplitude of normal mode p in the shape y, or in other values of masses 1 to N: the
// discrete sine transform.
double ModeAmplitude(int p, const double* y = model.y) {
  const int N = model.N;
  double sum = 0;
  for (int i = 1; i <= N; ++i) sum += y[i] * std::sin(p * pi * i / (N + 1));
  return 2.0 * sum / (N + 1);
}

// Leading error of each method on a harmonic oscillator of angular frequency omega started
// at rest with amplitude a, at time t, with h = omega dt:
// - Euler, as built (new velocities move the positions), follows the recurrence
//   y(n+1) - 2 y(n) + y(n-1) = -h^2 y(n) from a first step of -h^2 a instead of -h^2 a / 2.
//   Its solution runs ahead by half a step, an offset of a h / 2 that does not decay, and
//   its frequency is too high by omega h^2 / 24, a phase error a omega t h^2 / 24 that grows
//   with time. First order overall.
// - The half step turns the phase by h + h^3 / 6 a step, so it runs ahead by
//   a omega t h^2 / 6; its gain of 1 + h^4 / 8 a step is of higher order. Second order.
// - Verlet from rest follows the same recurrence from the first step -h^2 a / 2 exactly,
//   that is a cos(n theta) with cos theta = 1 - h^2/2: its phase runs ahead by
//   a omega t h^2 / 24 and it has no offset. Second order.
// - Runge-Kutta turns by h - h^5/120 a step, so it lags by a omega t h^4 / 120; its loss of
//   h^6/144 a step is of higher order. Fourth order.
double ErrorEstimate(int16_t method, double a, double omega, double dt, double t) {
  const double h = omega * dt;
  switch (method) {
    case 1: return a * (h / 2 + omega * t * h * h / 24);
    case 2: return a * omega * t * h * h / 6;
    case 3: return a * omega * t * h * h / 24;
    default: return a * omega * t * h * h * h * h / 120;
  }
}

// With L0 0 a harmonic-n start is normal mode n of the chain, at
// omega = 2 sqrt(k/m) sin(n pi / (2 (N+1))). Every mass must follow
// amplitude sin(n pi i / (N+1)) cos(omega t) within 1.5 times the method's leading error
// (the terms left out are smaller by a factor of order h, at most 0.1 here), no other mode
// may appear beyond rounding, and the error must reach three quarters of its estimate, so
// that the tolerance is not merely loose.
TEST_F(IntegratorsTest, HarmonicStartIsANormalModeOfTheChain) {
  struct Case {
    int16_t N;
    int harmonic;
    int16_t method;
  };
  const Case cases[] = {{20, 1, 1}, {20, 3, 1}, {20, 1, 2}, {20, 3, 2}, {20, 1, 3}, {20, 3, 3},
                        {20, 1, 4}, {20, 3, 4}, {50, 5, 1}, {50, 5, 2}, {50, 5, 3}, {50, 5, 4},
                        {7, 7, 1},  {7, 7, 2},  {7, 7, 3},  {7, 7, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "N " << c.N << " harmonic " << c.harmonic << " method " << c.method);
    StartString(c.N, c.harmonic, 1.5, 0);
    model.dt = 0.02;
    model.method = c.method;
    const double a = model.amplitude;
    const double omega =
        2 * std::sqrt(model.k / model.m) * std::sin(c.harmonic * pi / (2 * (c.N + 1)));
    const int steps = static_cast<int>(std::ceil(1.25 * 2 * pi / omega / model.dt));
    double largestModeError = 0;
    double largestOtherMode = 0;
    for (int s = 1; s <= steps; ++s) {
      model.time += model.dt;
      Step();
      const double t = s * model.dt;
      const double tolerance = 1.5 * ErrorEstimate(c.method, a, omega, model.dt, t) + 1e-12;
      for (int i = 1; i <= c.N; ++i) {
        const double shape = std::sin(c.harmonic * pi * i / (c.N + 1));
        const double expected = a * shape * std::cos(omega * t);
        ASSERT_NEAR(model.y[i], expected, tolerance * std::abs(shape) + 1e-12)
            << "mass " << i << " at t " << t;
        ASSERT_NEAR(model.x[i], i * model.l, 1e-11) << "mass " << i << " at t " << t;
      }
      largestModeError =
          std::max(largestModeError, std::abs(ModeAmplitude(c.harmonic) - a * std::cos(omega * t)));
      for (int p = 1; p <= c.N; ++p) {
        if (p != c.harmonic)
          largestOtherMode = std::max(largestOtherMode, std::abs(ModeAmplitude(p)));
      }
    }
    const double finalEstimate = ErrorEstimate(c.method, a, omega, model.dt, steps * model.dt);
    EXPECT_GT(largestModeError, 0.75 * finalEstimate);
    EXPECT_LT(largestOtherMode, 1e-11 * a);
  }
}

// What the run menu's help screen says of the two methods: N 20 in its highest mode at dt
// 0.05, over 40 periods, Euler's energy stays near its start, Half Step's grows at every
// step and has more than doubled.
TEST_F(IntegratorsTest, EulerKeepsTheEnergyBoundedWhereHalfStepGainsIt) {
  auto energy = [] {
    double e = 0;
    for (int i = 0; i <= model.N + 1; ++i) e += KineticEnergy(i);
    for (int i = 0; i <= model.N; ++i) e += PotentialEnergy(i);
    return e;
  };
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method);
    StartString(20, 20, 1.5, 0);
    model.dt = 0.05;
    model.method = method;
    const double omega = 2 * std::sqrt(model.k / model.m) * std::sin(20 * pi / 42);
    const int steps = static_cast<int>(40 * 2 * pi / omega / model.dt);
    const double start = energy();
    double lowest = 1, highest = 1;
    for (int s = 0; s < steps; ++s) {
      Step();
      lowest = std::min(lowest, energy() / start);
      highest = std::max(highest, energy() / start);
    }
    if (method == 1) {
      EXPECT_GT(lowest, 0.85);
      EXPECT_LT(highest, 1.2);
    } else {
      EXPECT_GT(lowest, 0.99);
      EXPECT_GT(highest, 2.0);
    }
  }
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// The wide form is chosen from the C library's reading of the processor; the compiler's own
// reading must agree, or a processor without AVX2 would be given its instructions.
TEST(WideSteps, ChosenExactlyWhereTheProcessorHasAvx2) {
  __builtin_cpu_init();
  EXPECT_EQ(WideStepsAvailable(), __builtin_cpu_supports("avx2") != 0);
}
#endif

// Long runs against the former steps (Euler and the half step, which had them) and against
// the plain loops of the same arithmetic, bit for bit after every step: every N where the
// blocks of two or four masses end differently, linear and nonlinear springs, a gentle and a
// wild start, all four methods.
TEST_F(IntegratorsTest, StepsGiveTheFormerNumbersToTheLastBit) {
  const bool chosen = wideSteps;
  struct Start {
    double harmonic, amplitude, L0;
  };
  const Start starts[] = {{1, 1.5, 0}, {3, 1.5, 0.5}, {2, 300, 0.5}, {5, 0.2, 1.7}};
  for (bool wide : StepForms()) {
    wideSteps = wide;
    for (int16_t N : {1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 47, 48, 49, 50}) {
      for (const Start& start : starts) {
        for (int16_t method : {1, 2, 3, 4}) {
          SCOPED_TRACE(testing::Message() << "wide " << wide << " N " << N << " harmonic "
                                          << start.harmonic << " amplitude " << start.amplitude
                                          << " L0 " << start.L0 << " method " << method);
          StartString(N, start.harmonic, start.amplitude, start.L0);
          model.method = method;
          model.vx[N / 2 + 1] = 0.3;  // x moves too, even with L0 0
          StringModel former = model;
          StringModel plain = model;
          for (int s = 1; s <= 3000; ++s) {
            Step();
            const StringModel now = model;
            model = former;
            reference::Step();
            former = model;
            model = plain;
            reference::PlainStep();
            plain = model;
            model = now;
            if (method <= 2) {
              ASSERT_TRUE(SameBits(now, former)) << "step " << s;
            }
            ASSERT_TRUE(SameBits(now, plain)) << "step " << s;
          }
          EXPECT_FALSE(SameBits(model, StringModel{}));
        }
      }
    }
  }
  wideSteps = chosen;
}

// Springs of zero length, lone and side by side, and a lone mass on an end, with the rule
// that leaves them out; and the forces alone, whose ends must stay untouched. Verlet and
// Runge-Kutta, which had no former steps, against their plain loops, which keep the rule.
TEST_F(IntegratorsTest, ZeroLengthSpringsGiveTheFormerNumbersToTheLastBit) {
  const bool chosen = wideSteps;
  struct Case {
    int16_t N;
    std::vector<int> onTheLeftNeighbour;  // masses put on the mass before them
  };
  const Case cases[] = {{1, {1}}, {5, {3}}, {8, {4, 5}}, {20, {1, 7, 8, 9, 20}}, {50, {6, 50}}};
  for (bool wide : StepForms()) {
    wideSteps = wide;
    for (const Case& c : cases) {
      for (double L0 : {0.0, 0.5}) {
        for (int16_t method : {1, 2, 3, 4}) {
          SCOPED_TRACE(testing::Message()
                       << "wide " << wide << " N " << c.N << " L0 " << L0 << " method " << method);
          StartString(c.N, 1, 1.5, L0);
          for (int i : c.onTheLeftNeighbour) {
            model.x[i] = model.x[i - 1];
            model.y[i] = model.y[i - 1];
          }
          double fx[pointCapacity], fy[pointCapacity], formerFx[pointCapacity],
              formerFy[pointCapacity];
          std::fill(fx, fx + pointCapacity, 99.0);
          std::fill(fy, fy + pointCapacity, 99.0);
          std::copy(fx, fx + pointCapacity, formerFx);
          std::copy(fy, fy + pointCapacity, formerFy);
          SpringForces(model.x, model.y, fx, fy);
          reference::SpringForces(model.x, model.y, formerFx, formerFy);
          EXPECT_EQ(std::memcmp(fx, formerFx, sizeof fx), 0);
          EXPECT_EQ(std::memcmp(fy, formerFy, sizeof fy), 0);
          model.method = method;
          StringModel former = model;
          for (int s = 1; s <= 50; ++s) {
            Step();
            const StringModel now = model;
            model = former;
            if (method <= 2)
              reference::Step();
            else
              reference::PlainStep();
            former = model;
            model = now;
            ASSERT_TRUE(SameBits(now, former)) << "step " << s;
          }
        }
      }
    }
  }
  wideSteps = chosen;
}

// The angle and growth a step of each method gives a single mode, measured from the motion:
// a mode's amplitude under any linear step obeys Y(k+1) = a Y(k) + b Y(k-1), with a the trace
// and -b the determinant of the step's map, whose eigenvalues are sqrt(-b) exp(+-i theta),
// cos theta = a / (2 sqrt(-b)). a and b are fitted over a run by least squares. The angle
// over dt must be each method's own dispersion relation, derived from its amplification
// factor G(h) with h = omega dt, to 1e-6:
// - Euler and Verlet: cos theta = 1 - h^2/2, so omega' = (2/dt) asin(h/2), |G| = 1;
// - the half step: G = 1 - h^2/2 + i h;
// - Runge-Kutta: G = 1 - h^2/2 + h^4/24 + i (h - h^3/6).
// MethodFrequency and MethodGrowth, which the mode table shows, must give the same.
TEST_F(IntegratorsTest, SingleModeTurnsAtEachMethodsOwnDispersionRelation) {
  struct Case {
    int16_t method;
    int16_t N;
    int n;
    double dt;
  };
  const Case cases[] = {{1, 20, 1, 0.05}, {1, 20, 20, 0.3},  {1, 50, 25, 0.4},  {3, 20, 1, 0.05},
                        {3, 20, 20, 0.3}, {3, 50, 50, 0.4},  {2, 20, 1, 0.05},  {2, 20, 20, 0.1},
                        {2, 7, 4, 0.5},   {4, 20, 1, 0.05},  {4, 20, 20, 0.3},  {4, 50, 50, 0.55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " N " << c.N << " mode " << c.n
                                    << " dt " << c.dt);
    StartString(c.N, c.n, 1.5, 0);
    model.method = c.method;
    model.dt = c.dt;
    model.vy[1] = 1e-9;  // a start of no particular phase
    const double omega = 2 * std::sqrt(model.k / model.m) * std::sin(c.n * pi / (2 * (c.N + 1)));
    const double h = omega * c.dt;
    std::vector<double> Y = {ModeAmplitude(c.n)};
    for (int s = 0; s < 60; ++s) {
      Step();
      Y.push_back(ModeAmplitude(c.n));
    }
    double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    for (size_t k = 1; k + 1 < Y.size(); ++k) {
      s11 += Y[k] * Y[k];
      s12 += Y[k] * Y[k - 1];
      s22 += Y[k - 1] * Y[k - 1];
      r1 += Y[k + 1] * Y[k];
      r2 += Y[k + 1] * Y[k - 1];
    }
    const double a = (r1 * s22 - r2 * s12) / (s11 * s22 - s12 * s12);
    const double b = (s11 * r2 - s12 * r1) / (s11 * s22 - s12 * s12);
    const double growth = std::sqrt(-b);
    const double measured = std::acos(a / (2 * growth)) / c.dt;
    double expected = 0, expectedGrowth = 1;
    switch (c.method) {
      case 1:
      case 3: expected = 2 / c.dt * std::asin(h / 2); break;
      case 2:
        expected = std::atan2(h, 1 - h * h / 2) / c.dt;
        expectedGrowth = std::sqrt(1 + h * h * h * h / 4);
        break;
      case 4: {
        const double re = 1 - h * h / 2 + h * h * h * h / 24, im = h - h * h * h / 6;
        // More than half a turn a step shows as less than half a turn the other way.
        expected = std::abs(std::atan2(im, re)) / c.dt;
        expectedGrowth = std::hypot(re, im);
        break;
      }
    }
    EXPECT_NEAR(measured, expected, 1e-6 * expected);
    EXPECT_NEAR(growth, expectedGrowth, 1e-9);
    EXPECT_NEAR(MethodFrequency(c.method, omega, c.dt), measured, 1e-6 * measured);
    EXPECT_NEAR(MethodGrowth(c.method, omega, c.dt), growth, 1e-9);
    // Every method but Runge-Kutta, whose error is of fourth order, turns visibly off omega.
    if (c.method != 4) {
      EXPECT_GT(std::abs(measured - omega), 1e-5 * omega);
    }
  }
}

// Just below its limit a method's top mode stays as large as it was; just past it, the mode
// grows at every step, as MethodGrowth says.
TEST_F(IntegratorsTest, StabilityLimitIsWhereTheTopModeStartsToGrow) {
  struct Case {
    int16_t method;
    double limit;
  };
  const Case cases[] = {{1, 2}, {3, 2}, {4, 2 * std::sqrt(2.0)}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(StabilityLimit(c.method), c.limit);
    for (double beyond : {0.98, 1.02}) {
      SCOPED_TRACE(testing::Message() << "method " << c.method << " h/limit " << beyond);
      StartString(20, 20, 1.5, 0);
      model.method = c.method;
      const double omega = 2 * std::sqrt(model.k / model.m) * std::sin(20 * pi / 42);
      model.dt = beyond * c.limit / omega;
      double largest[2] = {0, 0};  // over the first 200 steps and over the next 200
      for (int s = 0; s < 400; ++s) {
        Step();
        largest[s / 200] = std::max(largest[s / 200], std::abs(ModeAmplitude(20)));
      }
      if (beyond < 1) {
        EXPECT_LT(largest[1], 1.01 * largest[0]);
        EXPECT_LE(MethodGrowth(c.method, omega, model.dt), 1.0);
      } else {
        EXPECT_GT(largest[1], 10 * largest[0]);
        EXPECT_GT(MethodGrowth(c.method, omega, model.dt), 1.0);
      }
    }
  }
  EXPECT_EQ(StabilityLimit(2), 0.0);  // the half step: no step is stable
  EXPECT_GT(MethodGrowth(2, 1.0, 0.1), 1.0);
}

// Velocity Verlet keeps E_shadow = v^2/2 + omega^2 (1 - h^2/4) y^2 / 2 of each mode exactly,
// so that from rest the energy of a mode stays within [E0 (1 - h^2/4), E0]. Over 1e5 steps the
// string's energy must stay there, and come near the lower end.
TEST_F(IntegratorsTest, VerletKeepsTheEnergyWithinItsBoundOverAHundredThousandSteps) {
  struct Case {
    int16_t N;
    int n;
    double dt;
  };
  const Case cases[] = {{20, 3, 0.05}, {20, 20, 0.3}, {50, 7, 0.2}};
  auto energy = [] {
    double e = 0;
    for (int i = 0; i <= model.N + 1; ++i) e += KineticEnergy(i);
    for (int i = 0; i <= model.N; ++i) e += PotentialEnergy(i);
    return e;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " mode " << c.n << " dt " << c.dt);
    StartString(c.N, c.n, 1.5, 0);
    model.method = 3;
    model.dt = c.dt;
    const double h = 2 * std::sqrt(model.k / model.m) * std::sin(c.n * pi / (2 * (c.N + 1))) * c.dt;
    const double start = energy();
    double lowest = start, highest = start;
    for (int s = 0; s < 100000; ++s) {
      Step();
      const double e = energy();
      lowest = std::min(lowest, e);
      highest = std::max(highest, e);
    }
    EXPECT_GE(lowest, start * (1 - h * h / 4) * (1 - 1e-9));
    EXPECT_LE(highest, start * (1 + 1e-9));
    EXPECT_LT(lowest, start * (1 - 0.9 * h * h / 4));
  }
}

// The modes that rounding seeds, about 1e-32 of the energy: under Euler they stay there over a
// long run, as its steps neither gain nor lose; under the half step each grows by
// 1 + h^4/4 a step, the top one fastest, and decades are gained in a few thousand steps.
TEST_F(IntegratorsTest, ModesSeededByRoundingStayDownUnderEulerAndRiseUnderHalfStep) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method);
    StartString(20, 1, 1.5, 0);
    model.method = method;
    model.dt = 0.05;
    // The top mode's energy over the first's, each from its amplitude and its velocity.
    auto topModeShare = [] {
      auto energy = [](int p) {
        const double omega = 2 * std::sqrt(model.k / model.m) * std::sin(p * pi / 42);
        const double a = ModeAmplitude(p);
        const double v = ModeAmplitude(p, model.vy);
        return v * v + omega * omega * a * a;
      };
      return energy(20) / energy(1);
    };
    double highest = 0;
    double at20000 = 0;
    for (int s = 1; s <= 60000; ++s) {
      Step();
      if (s % 100 == 0) highest = std::max(highest, topModeShare());
      if (s == 20000) at20000 = topModeShare();
    }
    if (method == 1) {
      EXPECT_LT(highest, 1e-20);
    } else {
      EXPECT_GT(highest, 1e-8);
      const double h = 2 * std::sqrt(model.k / model.m) * std::sin(20 * pi / 42) * model.dt;
      const double expectedGain = std::pow(1 + h * h * h * h / 4, 40000);
      EXPECT_GT(topModeShare() / at20000, 0.5 * expectedGain);
      EXPECT_LT(topModeShare() / at20000, 2.0 * expectedGain);
      EXPECT_GT(expectedGain, 1e10);
    }
  }
}

// What the run menu's help says of the half step: with N 20 in its first harmonic the energy
// doubles after about 68,000 steps at dt 0.05, 4,600 at dt 0.10 and 2.5 million at dt 0.02,
// the top modes that rounding seeds growing the fastest. Each within 3 %.
TEST_F(IntegratorsTest, HalfStepDoublesItsEnergyWhereItsHelpSays) {
  struct Case {
    double dt;
    double stated;  // steps
  };
  const Case cases[] = {{0.05, 68000}, {0.10, 4600}, {0.02, 2.5e6}};
  auto energy = [] {
    double e = 0;
    for (int i = 0; i <= model.N + 1; ++i) e += KineticEnergy(i);
    for (int i = 0; i <= model.N; ++i) e += PotentialEnergy(i);
    return e;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    StartString(20, 1, 1.5, 0);
    model.method = 2;
    model.dt = c.dt;
    const double start = energy();
    long steps = 0;
    while (energy() < 2 * start && steps < 10 * c.stated) {
      Step();
      ++steps;
    }
    EXPECT_NEAR(steps, c.stated, 0.03 * c.stated);
  }
}

}  // namespace

// The same bits or, where the general path gives a NaN, a NaN there too.
bool SameBitsOrBothNaN(const double a[], const double b[]) {
  for (int i = 0; i < pointCapacity; ++i)
    if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0 && !(std::isnan(a[i]) && std::isnan(b[i])))
      return false;
  return true;
}

// With a rest length of 0 the steps skip each spring's square root and quotient; against the
// general path, after every step, in every form and method, with damping and a driven end too:
// random states, masses a hair apart (their squared distance below the smallest double or
// subnormal), masses on one another, distances whose square overflows, and states already
// infinite, where the general path's NaNs must come out as NaNs.
TEST_F(IntegratorsTest, ZeroRestLengthPathGivesTheGeneralPathsNumbers) {
  const bool chosen = wideSteps;
  struct Case {
    const char* name;
    int16_t N;
    double spread;              // random offsets of every mass from its place, mm
    std::vector<int> hairApart;  // masses put 1e-170 mm, then 1e-160 mm, from the one before
    std::vector<int> coincident;  // masses put on the one before
    double far;                  // a mass moved this far off, mm (0: none)
    bool infinite;               // one mass at infinity
  };
  const Case cases[] = {
      {"random", 20, 3.0, {}, {}, 0, false},
      {"random, every block end", 7, 40.0, {}, {}, 0, false},
      {"hair apart", 50, 0.5, {3, 4, 20, 50}, {}, 0, false},
      {"coincident", 9, 0.5, {}, {1, 5, 6, 9}, 0, false},
      {"square overflows", 5, 0.0, {}, {}, 1e200, false},
      {"infinite", 6, 1.0, {}, {}, 0, true},
      {"one mass", 1, 2.0, {}, {}, 0, false},
  };
  uint64_t seed = 0x9E3779B97F4A7C15u;
  auto Random = [&seed] {  // in [-1, 1)
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(seed >> 11) / 4503599627370496.0 - 1.0;
  };
  for (bool wide : StepForms()) {
    wideSteps = wide;
    for (const Case& c : cases) {
      for (int extras = 0; extras < 2; ++extras) {
        for (int16_t method : {1, 2, 3, 4}) {
          SCOPED_TRACE(testing::Message() << c.name << " wide " << wide << " extras " << extras
                                          << " method " << method);
          StartString(c.N, 2, 1.5, 0);
          model.method = method;
          if (extras) {
            model.gamma = 0.3;
            model.driveAmplitude = 0.7;
            model.driveFrequency = 0.4;
          }
          for (int i = 1; i <= c.N; ++i) {
            model.x[i] += c.spread * Random();
            model.y[i] += c.spread * Random();
            model.vx[i] = Random();
            model.vy[i] = Random();
          }
          for (int i : c.hairApart) {
            model.x[i] = model.x[i - 1] + (i % 2 ? 1e-170 : 1e-160);
            model.y[i] = model.y[i - 1];
          }
          for (int i : c.coincident) {
            model.x[i] = model.x[i - 1];
            model.y[i] = model.y[i - 1];
          }
          if (c.far != 0) model.y[c.N / 2 + 1] = c.far;
          if (c.infinite) model.x[3] = INFINITY;
          StringModel general = model;
          for (int s = 1; s <= 20; ++s) {
            model.time += model.dt;
            zeroRestShortcut = true;
            Step();
            const StringModel shortcut = model;
            model = general;
            model.time = shortcut.time;
            zeroRestShortcut = false;
            Step();
            general = model;
            zeroRestShortcut = true;
            ASSERT_TRUE(SameBitsOrBothNaN(shortcut.x, general.x) &&
                        SameBitsOrBothNaN(shortcut.y, general.y) &&
                        SameBitsOrBothNaN(shortcut.vx, general.vx) &&
                        SameBitsOrBothNaN(shortcut.vy, general.vy))
                << "step " << s;
            if (!c.infinite) {
              ASSERT_TRUE(SameBits(shortcut, general)) << "step " << s;
            }
          }
          if (c.infinite) {
            EXPECT_TRUE(std::isnan(general.x[3]) || std::isinf(general.x[3]));
            EXPECT_TRUE(std::isnan(general.vx[2]));  // the general path's NaN, kept
          }
        }
      }
    }
  }
  zeroRestShortcut = true;
  wideSteps = chosen;
}
