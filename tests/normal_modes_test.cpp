// The string's normal modes, its total energy and the exact motion, against the closed forms
// of the chain: the sine modes, their frequencies, the energy of each, and how each method's
// amplification factor turns and grows a single mode.
#include "app/normal_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/energy_display.h"
#include "app/integrators.h"
#include "app/string_energy.h"
#include "app/string_model.h"

namespace {

constexpr double pi = std::numbers::pi;

void StartString(int16_t N, double harmonic, double amplitude, double L0, int16_t method = 1) {
  model = {};
  SetDefaults();
  model.N = N;
  DeriveSpacing();
  model.harmonic = harmonic;
  model.amplitude = amplitude;
  model.L0 = L0;
  model.method = method;
  StartingShape();
}

// omega_n of the chain with spring constant k, written out here from the dispersion relation.
double ChainFrequency(int N, int n, double k, double m) {
  return 2 * std::sqrt(k / m) * std::sin(n * pi / (2.0 * (N + 1)));
}

// The energy display's sum with every mass put back at its rest place along the string:
// what the modes of the transverse motion hold between them.
double TransverseEnergy() {
  const StringModel now = model;
  for (int i = 0; i <= model.N + 1; ++i) {
    model.x[i] = i * model.l;
    model.vx[i] = 0;
  }
  double e = 0;
  for (int i = 0; i <= model.N + 1; ++i) e += KineticEnergy(i);
  for (int i = 0; i <= model.N; ++i) e += PotentialEnergy(i);
  model = now;
  return e;
}

double Sum(const ModeValues E, int N) {
  double sum = 0;
  for (int n = 1; n <= N; ++n) sum += E[n];
  return sum;
}

// A start in harmonic h puts all its energy in mode h, at rest and on its way, and the energies
// of the modes add up to the transverse energy. For the sum, also a start that is no mode at
// all (a harmonic of 2.5) with every mass given a velocity.
TEST(NormalModes, PureModeHoldsAllTheEnergyAndTheModesAddUpToIt) {
  struct Case {
    int16_t N;
    double harmonic;
    int steps;  // of Verlet before the modes are taken
  };
  const Case cases[] = {{1, 1, 0},  {7, 3, 0},   {20, 1, 0},  {20, 1, 37},
                        {20, 20, 5}, {50, 17, 11}, {20, 2.5, 0}, {50, 2.5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " harmonic " << c.harmonic << " steps "
                                    << c.steps);
    StartString(c.N, c.harmonic, 1.5, 0, 3);
    if (c.harmonic != std::floor(c.harmonic)) {
      for (int j = 1; j <= c.N; ++j) model.vy[j] = 0.3 * std::cos(1.7 * j);
    }
    for (int s = 0; s < c.steps; ++s) Step();
    ModeValues E;
    ModeEnergies(model, E);
    const double transverse = TransverseEnergy();
    EXPECT_NEAR(Sum(E, c.N), transverse, 1e-12 * transverse);
    if (c.harmonic != std::floor(c.harmonic)) continue;
    const int h = static_cast<int>(c.harmonic);
    EXPECT_GT(E[h], 0.999 * transverse);
    for (int n = 1; n <= c.N; ++n) {
      if (n == h) continue;
      EXPECT_LT(E[n], 1e-26 * E[h]) << "mode " << n;
    }
  }
}

// y = a sin(j s_p) + b sin(j s_q) at rest: mode p holds m omega_p^2 a^2 (N+1)/4, mode q the
// same with b, the others nothing; and a velocity in one mode is found there as kinetic energy.
TEST(NormalModes, TwoModeStartSplitsInTheRightProportion) {
  struct Case {
    int16_t N;
    int p, q;
    double a, b;
  };
  const Case cases[] = {{20, 1, 3, 1.5, 0.5}, {20, 2, 19, 0.2, 1.0}, {50, 1, 50, 1.0, 1e-3},
                        {9, 4, 5, -0.7, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " modes " << c.p << ", " << c.q);
    StartString(c.N, 1, 1.5, 0);
    for (int j = 1; j <= c.N; ++j)
      model.y[j] = c.a * std::sin(j * c.p * pi / (c.N + 1)) + c.b * std::sin(j * c.q * pi / (c.N + 1));
    ModeValues E;
    ModeEnergies(model, E);
    const double m = model.m;
    const double omegaP = ChainFrequency(c.N, c.p, model.k, m);
    const double omegaQ = ChainFrequency(c.N, c.q, model.k, m);
    const double expectedP = m * omegaP * omegaP * c.a * c.a * (c.N + 1) / 4;
    const double expectedQ = m * omegaQ * omegaQ * c.b * c.b * (c.N + 1) / 4;
    EXPECT_NEAR(E[c.p], expectedP, 1e-12 * expectedP);
    EXPECT_NEAR(E[c.q], expectedQ, 1e-12 * expectedQ);
    EXPECT_NEAR(E[c.p] / E[c.q], (omegaP * c.a) * (omegaP * c.a) / ((omegaQ * c.b) * (omegaQ * c.b)),
                1e-11 * E[c.p] / E[c.q]);
    for (int n = 1; n <= c.N; ++n) {
      if (n == c.p || n == c.q) continue;
      EXPECT_LT(E[n], 1e-26 * (E[c.p] + E[c.q])) << "mode " << n;
    }
    // The same shape as velocities: kinetic energy m v^2 (N+1)/4 in the same modes.
    for (int j = 1; j <= c.N; ++j) {
      model.vy[j] = model.y[j];
      model.y[j] = 0;
    }
    ModeEnergies(model, E);
    EXPECT_NEAR(E[c.p], m * c.a * c.a * (c.N + 1) / 4, 1e-12 * m * c.a * c.a * c.N);
    EXPECT_NEAR(E[c.q], m * c.b * c.b * (c.N + 1) / 4, 1e-12 * m * c.b * c.b * c.N);
  }
}

// With a rest length the straight string's tension k (l - L0) over its spacing l is the
// stiffness across it: a small standing wave, stepped finely by Runge-Kutta, turns at the
// omega_n of k (1 - L0/l), well away from that of k.
TEST(NormalModes, SmallAmplitudeModesWithRestLengthTurnAtTheTensionsFrequency) {
  struct Case {
    int16_t N;
    int n;
    double L0;
  };
  const Case cases[] = {{20, 1, 0.5}, {20, 4, 0.3}, {10, 3, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " mode " << c.n << " L0 " << c.L0);
    StartString(c.N, c.n, 1e-3, c.L0, 4);
    model.dt = 0.005;
    const double kt = model.k * (1 - c.L0 / model.l);
    const double omega = ChainFrequency(c.N, c.n, kt, model.m);
    EXPECT_NEAR(ModeFrequency(model, c.n), omega, 1e-14 * omega);
    EXPECT_LT(omega, 0.9 * ChainFrequency(c.N, c.n, model.k, model.m));
    // The times at which the mode's amplitude crosses zero going down, interpolated.
    ModeValues Y, V;
    ModeAmplitudes(model, Y, V);
    double last = Y[c.n];
    std::vector<double> crossings;
    for (int s = 1; crossings.size() < 6; ++s) {
      Step();
      ModeAmplitudes(model, Y, V);
      if (last > 0 && Y[c.n] <= 0) crossings.push_back((s - 1 + last / (last - Y[c.n])) * model.dt);
      last = Y[c.n];
    }
    const double period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
    EXPECT_NEAR(2 * pi / period, omega, 1e-5 * omega);
  }
}

TEST(NormalModes, FastestModeIsTheTopLongitudinalOne) {
  for (int16_t N : {1, 2, 20, 50}) {
    for (double L0 : {0.0, 0.5}) {
      StartString(N, 1, 1.5, L0);
      model.k = 3.5;
      model.m = 0.7;
      const double expected = 2 * std::sqrt(3.5 / 0.7) * std::sin(N * pi / (2.0 * (N + 1)));
      EXPECT_NEAR(FastestModeFrequency(model), expected, 1e-15 * expected) << N << " " << L0;
    }
  }
}

// The exact motion of a start made of known modes, across and along the string and with
// velocities, is their sum, each turning at its omega_n; at time 0 it is the start itself.
TEST(NormalModes, ExactStringIsTheSumOfTheModesOfTheStart) {
  struct Case {
    int16_t N;
    double t;
  };
  const Case cases[] = {{20, 0}, {20, 3.7}, {20, 1234.5}, {1, 2.2}, {50, 17.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " t " << c.t);
    StartString(c.N, 1, 1.5, 0);
    const int N = c.N;
    const int p = 1, q = std::min(N, 3), r = std::min(N, 5), w = std::min(N, 2);
    auto shape = [N](int j, int n) { return std::sin(j * n * pi / (N + 1)); };
    for (int j = 1; j <= N; ++j) {
      model.y[j] = 1.2 * shape(j, p) - 0.4 * shape(j, q);
      model.vy[j] = 0.9 * shape(j, r);
      model.x[j] = j * model.l + 0.05 * shape(j, w);
      model.vx[j] = -0.02 * shape(j, p);
    }
    const StringModel start = model;
    double x[pointCapacity], y[pointCapacity];
    ExactString(start, c.t, x, y);
    const double k = model.k, m = model.m;
    auto omega = [&](int n) { return ChainFrequency(N, n, k, m); };
    for (int j = 1; j <= N; ++j) {
      const double expectedY = 1.2 * shape(j, p) * std::cos(omega(p) * c.t) -
                               0.4 * shape(j, q) * std::cos(omega(q) * c.t) +
                               0.9 / omega(r) * shape(j, r) * std::sin(omega(r) * c.t);
      const double expectedX = j * model.l + 0.05 * shape(j, w) * std::cos(omega(w) * c.t) -
                               0.02 / omega(p) * shape(j, p) * std::sin(omega(p) * c.t);
      EXPECT_NEAR(y[j], expectedY, 1e-11) << j;
      EXPECT_NEAR(x[j], expectedX, 1e-11) << j;
      if (c.t == 0) {
        EXPECT_NEAR(y[j], start.y[j], 1e-13) << j;
        EXPECT_NEAR(x[j], start.x[j], 1e-13) << j;
      }
    }
  }
}

// The computed string converges to the exact one as dt shrinks, at each method's order:
// halving dt divides the error after a fixed time by 2^order, within 10 %. Runge-Kutta's
// error falls sixteenfold. Euler's error is a first-order offset (its positions run half a
// step ahead) plus a second-order phase error, so its ratio lies between 2 and 4.
TEST(NormalModes, ComputedStringConvergesToTheExactOneAtEachMethodsOrder) {
  struct Case {
    int16_t method;
    double low, high;  // bounds of the ratio of errors
    int16_t N;
    double harmonic, dt;
  };
  const Case cases[] = {
      {4, 16 * 0.9, 16 * 1.1, 20, 5, 0.1},  {4, 16 * 0.9, 16 * 1.1, 50, 3, 0.1},
      {4, 16 * 0.9, 16 * 1.1, 7, 7, 0.05},  {3, 4 * 0.9, 4 * 1.1, 20, 5, 0.1},
      {2, 4 * 0.9, 4 * 1.1, 20, 5, 0.1},    {1, 2 * 0.9, 4 * 1.1, 20, 5, 0.1},
  };
  const double T = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " N " << c.N << " harmonic "
                                    << c.harmonic << " dt " << c.dt);
    double errors[2];
    for (int halving = 0; halving < 2; ++halving) {
      StartString(c.N, c.harmonic, 1.5, 0, c.method);
      model.vy[1] = 0.2;  // more than one mode
      const StringModel start = model;
      model.dt = c.dt / (1 << halving);
      const int steps = static_cast<int>(std::lround(T / model.dt));
      for (int s = 0; s < steps; ++s) Step();
      double x[pointCapacity], y[pointCapacity];
      ExactString(start, T, x, y);
      errors[halving] = 0;
      for (int j = 1; j <= c.N; ++j) errors[halving] = std::max(errors[halving], std::abs(model.y[j] - y[j]));
    }
    EXPECT_GT(errors[1], 1e-9);  // far above rounding
    EXPECT_GE(errors[0] / errors[1], c.low) << errors[0] << " " << errors[1];
    EXPECT_LE(errors[0] / errors[1], c.high) << errors[0] << " " << errors[1];
  }
}

// In a single mode the half step and Runge-Kutta are a turn times a growth, the same in every
// direction of the mode's plane, so the energy changes by exactly |G|^2 a step:
// 1 + h^4/4 for the half step, 1 - h^6/72 + h^8/576 for Runge-Kutta. The drift after K steps
// is that power less one, and E0 is the energy of the start.
TEST(StringEnergy, DriftOfASingleModeIsItsAmplificationToThePowerOfTheSteps) {
  struct Case {
    int16_t method;
    int16_t N;
    int n;
    double dt;
    int steps;
  };
  // Few enough steps that the modes which rounding seeds, the top ones growing fastest, stay
  // far below the one started.
  const Case cases[] = {{2, 20, 20, 0.05, 3000}, {2, 20, 3, 0.2, 200}, {2, 7, 7, 0.3, 200},
                        {4, 20, 20, 0.2, 200},   {4, 20, 10, 0.1, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " N " << c.N << " mode " << c.n
                                    << " dt " << c.dt);
    StartString(c.N, c.n, 1.5, 0, c.method);
    model.dt = c.dt;
    const double start = StartEnergy();
    EXPECT_EQ(start, TotalEnergy());
    EXPECT_EQ(EnergyDrift(), 0.0);
    const double h = ChainFrequency(c.N, c.n, model.k, model.m) * c.dt;
    const double perStep = c.method == 2 ? 1 + std::pow(h, 4) / 4
                                         : 1 - std::pow(h, 6) / 72 + std::pow(h, 8) / 576;
    for (int s = 0; s < c.steps; ++s) Step();
    const double expected = std::expm1(c.steps * std::log(perStep));
    EXPECT_NEAR(EnergyDrift(), expected, 1e-9 * std::abs(expected) + 1e-12);
    EXPECT_GT(std::abs(expected), 1e-3);  // a drift well beyond rounding
    EXPECT_EQ(StartEnergy(), start);
  }
}

}  // namespace
