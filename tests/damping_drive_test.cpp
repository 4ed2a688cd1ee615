// The starting shapes, the damping and the driven end, against closed forms: the shapes as
// defined, a damped mode's decay, a pulse's travel time, a driven mode's resonance; and the
// steps' numbers to the last bit, undamped against the former ones and damped and driven
// against plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "app/integrators.h"
#include "app/normal_modes.h"
#include "app/option_codes.h"
#include "app/string_model.h"
#include "reference_steps.h"

// Plain loops of the damped and driven steps, each product and sum in the order the steps take
// them, for comparison bit for bit.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

constexpr double pi = std::numbers::pi;

// Resets the whole model, so nothing a test set earlier carries over. N has to be in place before
// DeriveSpacing, and harmonic, shape, p and w before StartingShape reads them. A caller that sets
// the drive afterwards calls StartingShape again if the end's starting velocity matters to it.
void StartString(int16_t N, int16_t shape, double harmonic = 1, int16_t p = 5, double w = 2) {
  model = {};
  SetDefaults();
  model.N = N;
  model.dt = 0.02;
  DeriveSpacing();
  model.harmonic = harmonic;
  model.shape = shape;
  model.p = p;
  model.w = w;
  StartingShape();
}

// The accelerations f/m - gamma v of masses 1 to N at the places x, y with velocities vx, vy.
void PlainAccelerations(const double x[], const double y[], const double vx[], const double vy[],
                        double ax[], double ay[]) {
  double fx[pointCapacity], fy[pointCapacity];
  reference::SpringForces(x, y, fx, fy);
  const double gamma = model.gamma;
  for (int i = 1; i <= model.N; ++i) {
    // With gamma 0 the term is left out instead of being subtracted as a zero. -0.0 - (-0.0) gives
    // +0.0, so a subtraction could flip the sign of a zero acceleration, and a comparison of bits
    // would see that.
    ax[i] = gamma != 0 ? fx[i] / model.m - gamma * vx[i] : fx[i] / model.m;
    ay[i] = gamma != 0 ? fy[i] / model.m - gamma * vy[i] : fy[i] / model.m;
  }
}

// Moves the global model one step in place. It takes model.time as the end of the step, so the
// caller must have advanced the clock already, as Advance does.
void PlainDampedStep() {
  const int N = model.N;
  const double dt = model.dt, half = dt / 2.0, gamma = model.gamma;
  // Adding dt and taking it off again need not return the former time to the last bit. The driven
  // end is therefore placed anew from this value below, not left where the previous step put it.
  const double start = model.time - dt;
  const bool driven = EndIsDriven();
  const double yHalf = DrivenEndY(start + dt / 2.0), yEnd = DrivenEndY(model.time);
  double* x = model.x;
  double* y = model.y;
  double* vx = model.vx;
  double* vy = model.vy;
  if (driven) y[0] = DrivenEndY(start);
  double ax[pointCapacity], ay[pointCapacity];
  switch (model.method) {
    // The velocity is updated first and the place then moves with the new velocity; swapping the
    // two would give a different method. The forces and the damping come from the state before any
    // mass has moved.
    case methodEuler:
      PlainAccelerations(x, y, vx, vy, ax, ay);
      for (int i = 1; i <= N; ++i) {
        vx[i] = vx[i] + ax[i] * dt;
        vy[i] = vy[i] + ay[i] * dt;
        x[i] = x[i] + vx[i] * dt;
        y[i] = y[i] + vy[i] * dt;
      }
      break;
    case methodHalfStep: {
      double xh[pointCapacity], yh[pointCapacity], vxh[pointCapacity], vyh[pointCapacity];
      // PlainAccelerations needs places for the two ends as well, but its loop covers just masses
      // 1 to N, so the ends are carried to the half step here. For a driven end the straight-line
      // guess for y is then replaced by the drive's own value at mid-step.
      for (int end : {0, N + 1}) {
        xh[end] = x[end] + vx[end] * half;
        yh[end] = y[end] + vy[end] * half;
      }
      if (driven) yh[0] = yHalf;
      PlainAccelerations(x, y, vx, vy, ax, ay);
      for (int i = 1; i <= N; ++i) {
        vxh[i] = vx[i] + ax[i] * half;
        xh[i] = x[i] + vx[i] * half;
        vyh[i] = vy[i] + ay[i] * half;
        yh[i] = y[i] + vy[i] * half;
      }
      PlainAccelerations(xh, yh, vxh, vyh, ax, ay);
      for (int i = 1; i <= N; ++i) {
        // Overwriting vx before x does no harm here, since x moves with the half-step velocity vxh
        // and not with vx.
        vx[i] = vx[i] + ax[i] * dt;
        x[i] = x[i] + vxh[i] * dt;
        vy[i] = vy[i] + ay[i] * dt;
        y[i] = y[i] + vyh[i] * dt;
      }
      break;
    }
    case methodVerlet: {
      PlainAccelerations(x, y, vx, vy, ax, ay);
      for (int i = 1; i <= N; ++i) {
        x[i] = x[i] + vx[i] * dt + ax[i] * (half * dt);
        y[i] = y[i] + vy[i] * dt + ay[i] * (half * dt);
      }
      // The second force belongs to the new places, so the end must stand at its new place before
      // SpringForces runs again.
      if (driven) y[0] = yEnd;
      double fx[pointCapacity], fy[pointCapacity];
      reference::SpringForces(x, y, fx, fy);
      for (int i = 1; i <= N; ++i) {
        // The damping at the end of the step depends on the velocity being sought. Collecting both
        // terms with the new v on one side gives v' (1 + gamma dt/2) = v + (a + f'/m) dt/2, hence
        // the division below. With gamma 2.5 and dt 0.02 the divisor is 1.025. That is why the
        // second force is taken without damping, while a already holds the damping of the old
        // velocity.
        const double newVx = vx[i] + (ax[i] + fx[i] / model.m) * half;
        const double newVy = vy[i] + (ay[i] + fy[i] / model.m) * half;
        vx[i] = gamma != 0 ? newVx / (1.0 + gamma * half) : newVx;
        vy[i] = gamma != 0 ? newVy / (1.0 + gamma * half) : newVy;
      }
      break;
    }
    case methodRungeKutta: {
      // Stages are numbered 1 to 4 and row 0 stays unused. The stage velocities of the two ends
      // are left unset, which is fine because PlainAccelerations reads velocities of masses 1 to N
      // alone.
      double sx[5][pointCapacity], sy[5][pointCapacity], svx[5][pointCapacity],
          svy[5][pointCapacity], sax[5][pointCapacity], say[5][pointCapacity];
      // The place of the end at each stage: the start of the step, twice its middle, then its
      // finish. An undriven end keeps y[0] throughout.
      const double endY[5] = {0, y[0], driven ? yHalf : y[0], driven ? yHalf : y[0],
                              driven ? yEnd : y[0]};
      for (int s = 1; s <= 4; ++s) {
        sx[s][0] = x[0];
        sy[s][0] = endY[s];
        sx[s][N + 1] = x[N + 1];
        sy[s][N + 1] = y[N + 1];
      }
      for (int i = 1; i <= N; ++i) {
        sx[1][i] = x[i];
        sy[1][i] = y[i];
        svx[1][i] = vx[i];
        svy[1][i] = vy[i];
      }
      // ahead[s] is the time from the start of the step to stage s + 1; for dt 0.02 that is 0.01,
      // 0.01 and 0.02. Entry 0 is not read.
      const double ahead[4] = {0, half, half, dt};
      for (int s = 1; s <= 4; ++s) {
        PlainAccelerations(sx[s], sy[s], svx[s], svy[s], sax[s], say[s]);
        // Stage 4 has no successor; going on would write to row 5, past the arrays.
        if (s == 4) break;
        for (int i = 1; i <= N; ++i) {
          sx[s + 1][i] = x[i] + svx[s][i] * ahead[s];
          sy[s + 1][i] = y[i] + svy[s][i] * ahead[s];
          svx[s + 1][i] = vx[i] + sax[s][i] * ahead[s];
          svy[s + 1][i] = vy[i] + say[s][i] * ahead[s];
        }
      }
      // Multiplying by a stored dt / 6 can round differently from dividing the sum by 6, so the
      // form matters for a comparison of bits.
      const double sixth = dt / 6.0;
      for (int i = 1; i <= N; ++i) {
        x[i] = x[i] + (svx[1][i] + 2.0 * svx[2][i] + 2.0 * svx[3][i] + svx[4][i]) * sixth;
        y[i] = y[i] + (svy[1][i] + 2.0 * svy[2][i] + 2.0 * svy[3][i] + svy[4][i]) * sixth;
        vx[i] = vx[i] + (sax[1][i] + 2.0 * sax[2][i] + 2.0 * sax[3][i] + sax[4][i]) * sixth;
        vy[i] = vy[i] + (say[1][i] + 2.0 * say[2][i] + 2.0 * say[3][i] + say[4][i]) * sixth;
      }
      break;
    }
    default: break;
  }
  if (driven) {
    y[0] = yEnd;
    vy[0] = DrivenEndVy(model.time);
  }
}

// Compares the full arrays, including the ends and the entries past N + 1. Unlike ==, memcmp tells
// +0.0 from -0.0 and accepts NaNs of equal bits.
bool SameBits(const StringModel& a, const StringModel& b) {
  return std::memcmp(a.x, b.x, sizeof a.x) == 0 && std::memcmp(a.y, b.y, sizeof a.y) == 0 &&
         std::memcmp(a.vx, b.vx, sizeof a.vx) == 0 && std::memcmp(a.vy, b.vy, sizeof a.vy) == 0;
}

std::vector<bool> StepForms() {
  if (WideStepsAvailable()) return {false, true};
  return {false};
}

// A step as a run takes it: the clock first.
void Advance() {
  model.time += model.dt;
  Step();
}

double ModeOne() {
  ModeValues Y, V;
  ModeAmplitudes(model, Y, V);
  return Y[1];
}

}  // namespace

TEST(StartingShapes, EachShapeAsDefined) {
  // N 20, amplitude 1.5, p 7, w 2.5; k 1.2 and m 0.2, so c = l sqrt(6).
  const int16_t N = 20, p = 7;
  const double A = 1.5, w = 2.5;
  for (int16_t shape : {shapeStandingWave, shapePluck, shapePulse, shapeMovingPulse}) {
    SCOPED_TRACE(testing::Message() << "shape " << shape);
    StartString(N, shape, 3, p, w);
    const double l = 20.0 / (N + 1);
    auto expected = [&](int j) {
      // Both ends count as 0, so the central difference used for vy below also holds at masses 1
      // and N.
      if (j <= 0 || j > N) return 0.0;
      switch (shape) {
        // Two straight lines meeting at p: with p 7 and N 20, mass 6 stands at 1.5 * 6/7 = 1.286
        // and mass 8 at 1.5 * 13/14 = 1.393.
        case shapePluck: return j <= p ? A * j / p : A * (N + 1 - j) / (N + 1 - p);
        case shapePulse:
        case shapeMovingPulse: return A * std::exp(-std::pow((j - p) / w, 2));
        default: return A * std::sin(3 * pi * j / (N + 1));
      }
    };
    for (int j = 1; j <= N; ++j) {
      EXPECT_NEAR(model.y[j], expected(j), 1e-14) << "mass " << j;
      EXPECT_EQ(model.x[j], j * model.l);
      const double c = l * std::sqrt(1.2 / 0.2);
      // A wave moving right obeys dy/dt = -c dy/dx, with the slope taken as a central difference
      // over two spacings.
      const double vy = shape == shapeMovingPulse ? -c * (expected(j + 1) - expected(j - 1)) / (2 * l) : 0;
      EXPECT_NEAR(model.vy[j], vy, 1e-13) << "mass " << j;
      EXPECT_EQ(model.vx[j], 0);
    }
    // The standing wave is left out because harmonic 3 has a node at mass 7: sin(3 pi 7/21) =
    // sin(pi).
    if (shape != shapeStandingWave) {
      EXPECT_EQ(model.y[p], A);  // the peak
    }
  }
}

TEST(StartingShapes, APastTheLastMassIsTakenAsTheLast) {
  StartString(10, shapePluck, 1, 30);
  EXPECT_EQ(model.y[10], model.amplitude);
  EXPECT_EQ(model.y[0], 0);
  EXPECT_EQ(model.y[11], 0);
}

// A damped oscillator's state shrinks by exp(-gamma T_d / 2) each period T_d = 2 pi / omega_d,
// omega_d = sqrt(omega^2 - gamma^2 / 4): its energy by exp(-gamma T_d).
TEST(Damping, AModesEnergyDecaysAsExpOfMinusGammaTOverTenPeriods) {
  for (int16_t method : {methodEuler, methodVerlet, methodRungeKutta}) {
    for (double gamma : {0.01, 0.05}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " gamma " << gamma);
      StartString(20, shapeStandingWave, 2);
      model.method = method;
      model.gamma = gamma;
      model.dt = 0.005;
      const double omega = ModeFrequency(model, 2);
      const double period = 2 * pi / std::sqrt(omega * omega - gamma * gamma / 4);
      ModeValues E0;
      ModeEnergies(model, E0);
      // Whole periods bring the oscillator back to the same phase. Damping drains energy unevenly
      // within a period, so stopping elsewhere would blur the comparison with the plain
      // exponential.
      const long steps = std::lround(10 * period / model.dt);
      for (long s = 0; s < steps; ++s) Advance();
      ModeValues E;
      ModeEnergies(model, E);
      const double expected = std::exp(-gamma * model.time);
      EXPECT_NEAR(E[2] / E0[2], expected, 0.01 * expected);
      // No other mode is stirred.
      EXPECT_LT(E[1] + E[3], 1e-9 * E0[2]);
    }
  }
}

TEST(Pulses, APulseMovingRightReachesMassJAfterItsTravelTime) {
  // N 50, p 10, w 3: the peak reaches mass j after (j - p) l / c = (j - p) / sqrt(k/m).
  StartString(50, shapeMovingPulse, 1, 10, 3);
  model.method = methodRungeKutta;
  const int targets[] = {20, 30, 40};
  double peakTime[3] = {}, peak[3] = {};
  // The farthest target, mass 40, is due at 30 / 2.449 = 12.2 s. The pulse would need 41 / 2.449 =
  // 16.7 s to reach the fixed end at 51, so its reflection cannot disturb the peaks.
  while (model.time < 15) {
    Advance();
    for (int t = 0; t < 3; ++t)
      if (model.y[targets[t]] > peak[t]) {
        peak[t] = model.y[targets[t]];
        peakTime[t] = model.time;
      }
  }
  for (int t = 0; t < 3; ++t) {
    const double expected = (targets[t] - 10) / std::sqrt(1.2 / 0.2);
    // The margin allows for dispersion: on a chain of masses short waves travel slower than c.
    EXPECT_NEAR(peakTime[t], expected, 0.05 * expected) << "mass " << targets[t];
    EXPECT_GT(peak[t], 0.8 * model.amplitude);  // one way only: the whole pulse arrives
  }
}

TEST(Pulses, APulseAtRestSplitsIntoTwoEvenHalves) {
  // N 49, p 25 in the middle: after 10 / sqrt(k/m) seconds the halves peak at masses 15 and
  // 35, each half the height.
  StartString(49, shapePulse, 1, 25, 3);
  model.method = methodRungeKutta;
  const double travel = 10 / std::sqrt(1.2 / 0.2);
  while (model.time < travel - 1e-9) Advance();
  const double* y = model.y;
  // Subtracting y turns the pointer into a mass number. The ranges cover masses 1 to 24 and 26 to
  // 49, leaving out the middle one.
  const int left = static_cast<int>(std::max_element(y + 1, y + 25) - y);
  const int right = static_cast<int>(std::max_element(y + 26, y + 50) - y);
  EXPECT_NEAR(left, 15, 1);
  EXPECT_NEAR(right, 35, 1);
  EXPECT_NEAR(y[left], y[right], 0.01 * y[right]);
  EXPECT_NEAR(y[right], model.amplitude / 2, 0.1 * model.amplitude / 2);
}

// The end's motion enters mass 1 as (k/m) y_0, so that mode n is driven with
// (k/m) A sqrt(2/(N+1)) sin(n pi / (N+1)) sin(Omega t); its steady amplitude is that over
// sqrt((omega_n^2 - Omega^2)^2 + gamma^2 Omega^2).
TEST(Drive, ModeOneBuildsToItsSteadyAmplitudeAndPeaksAtItsFrequency) {
  const int16_t N = 5;
  const double gamma = 0.05, A = 0.1;
  StartString(N, shapeStandingWave);
  const double omega1 = ModeFrequency(model, 1);
  const double ratios[] = {0.6, 0.8, 1.0, 1.2, 1.4};
  double measured[5];
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratios[r]);
    StartString(N, shapeStandingWave);
    model.method = methodRungeKutta;
    model.gamma = gamma;
    model.driveAmplitude = A;
    model.driveFrequency = ratios[r] * omega1 / (2 * pi);
    StartingShape();
    for (int i = 1; i <= N; ++i) model.y[i] = 0;  // from rest
    // Ten decay times for the start to die away, then the largest |Y_1| over two windows.
    const double settle = 10 / (gamma / 2);
    // Four periods of the drive, so that each window holds several crests of the steady motion.
    const double window = 4 * 2 * pi / (ratios[r] * omega1);
    double early = 0, late = 0;
    while (model.time < settle + 2 * window) {
      Advance();
      if (model.time > settle) {
        double& in = model.time < settle + window ? early : late;
        in = std::max(in, std::fabs(ModeOne()));
      }
    }
    const double Omega = ratios[r] * omega1;
    // For N 5 this is 6 * 0.1 * 0.577 * 0.5 = 0.173. At resonance, with omega_1 about 1.268, the
    // steady amplitude is 0.173 / (0.05 * 1.268), or about 2.73.
    const double force = 1.2 / 0.2 * A * std::sqrt(2.0 / (N + 1)) * std::sin(pi / (N + 1));
    const double steady = force / std::sqrt(std::pow(omega1 * omega1 - Omega * Omega, 2) +
                                            gamma * gamma * Omega * Omega);
    EXPECT_NEAR(late, early, 0.01 * early);  // steady
    EXPECT_NEAR(late, steady, 0.02 * steady);
    measured[r] = late;
    std::printf("drive at %.1f omega_1: mode-1 amplitude %.4f mm (closed form %.4f)\n",
                ratios[r], late, steady);
  }
  // Index 2 is the ratio 1.0.
  EXPECT_EQ(std::max_element(measured, measured + 5) - measured, 2);
  EXPECT_LT(measured[0], 0.1 * measured[2]);
  EXPECT_LT(measured[4], 0.1 * measured[2]);
}

TEST(Drive, TheEndFollowsASinAndItsVelocityTheDerivative) {
  StartString(8, shapeStandingWave);
  model.driveAmplitude = 0.5;
  model.driveFrequency = 0.3;
  // StartString has already run StartingShape without this drive, so it runs again to give the end
  // its starting velocity, 0.5 * 2 pi * 0.3 = 0.942.
  StartingShape();
  EXPECT_EQ(model.y[0], 0);
  EXPECT_NEAR(model.vy[0], 0.5 * 2 * pi * 0.3, 1e-15);
  for (int s = 0; s < 7; ++s) Advance();
  const double phase = 2 * pi * 0.3 * model.time;
  EXPECT_NEAR(model.y[0], 0.5 * std::sin(phase), 1e-15);
  EXPECT_NEAR(model.vy[0], 0.5 * 2 * pi * 0.3 * std::cos(phase), 1e-14);
  EXPECT_EQ(model.x[0], 0);
  EXPECT_EQ(model.vx[0], 0);
}

// Without damping, and with a drive of amplitude 0 or frequency 0, every method gives the
// former steps' numbers; damped and driven, every form gives its plain loop's.
TEST(DampingAndDriveBits, OffGivesTheFormerNumbersAndOnThePlainLoops) {
  const bool chosen = wideSteps;
  struct Setting {
    double gamma, A, f;
    bool off;
  };
  // A setting counts as off when gamma is 0 and the drive lacks an amplitude or a frequency; those
  // are held against reference::PlainStep.
  const Setting settings[] = {{0, 0, 0, true},      {0, 0, 0.7, true},   {0, 0.4, 0, true},
                              {0.3, 0, 0, false},   {0, 0.4, 0.7, false}, {0.3, 0.4, 0.7, false},
                              {2.5, 1.0, 3.0, false}};
  for (bool wide : StepForms()) {
    wideSteps = wide;
    // The small counts fall on both sides of 4 and 8, so a form that takes masses in groups meets
    // full groups as well as leftovers.
    for (int16_t N : {1, 2, 3, 4, 5, 7, 8, 9, 20, 49, 50}) {
      for (const Setting& setting : settings) {
        for (int16_t method : {methodEuler, methodHalfStep, methodVerlet, methodRungeKutta}) {
          SCOPED_TRACE(testing::Message() << "wide " << wide << " N " << N << " gamma "
                                          << setting.gamma << " A " << setting.A << " f "
                                          << setting.f << " method " << method);
          StartString(N, shapePluck, 1, static_cast<int16_t>(N / 2 + 1));
          // A rest length makes the spring force nonlinear and couples x with y. Together with the
          // sideways push given to the middle mass below, it makes the x arrays a real part of the
          // comparison.
          model.L0 = 0.5;
          model.method = method;
          model.gamma = setting.gamma;
          model.driveAmplitude = setting.A;
          model.driveFrequency = setting.f;
          model.vx[N / 2 + 1] = 0.3;
          StringModel plain = model;
          for (int s = 1; s <= 400; ++s) {
            Advance();
            // Both steps work on the global model, so the two states take turns in it: the tested
            // one is set aside, the plain one is loaded and advanced with its own clock, and then
            // they are swapped back. Comparing after each step names the first one that differs.
            const StringModel now = model;
            model = plain;
            model.time += model.dt;
            if (setting.off)
              reference::PlainStep();
            else
              PlainDampedStep();
            plain = model;
            model = now;
            ASSERT_TRUE(SameBits(now, plain)) << "step " << s;
          }
        }
      }
    }
  }
  wideSteps = chosen;
}
