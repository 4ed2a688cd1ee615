#include "app/integrators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "app/option_codes.h"
#include "app/rounded_math.h"
#include "app/string_model.h"

// A wider form of the steps for processors with AVX2, chosen when the program starts; in the
// page, built for SIMD128, the two-lane form with both lanes' square roots at once.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define WIDE_STEPS 1
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif
#elif defined(__wasm_simd128__)
#define WIDE_STEPS 1
#include <wasm_simd128.h>
#else
#define WIDE_STEPS 0
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#endif

// No fused multiply-add, whatever the target: every form must round each product on its own,
// as the plain scalar arithmetic does.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

struct ForceLaw {
  double k;
  double minusK;
  double L0;
};

// Each spring j, between masses j and j+1 for j = 0 to N, enters the force law twice: mass j+1
// adds -k (x[j+1] - x[j]) (1 - L0/length), mass j subtracts k (x[j] - x[j+1]) (1 - L0/length).
// The two are one number but for the sign of a zero, which a sum can keep, so both are kept.
struct SpringTerms {
  double addX[pointCapacity];
  double addY[pointCapacity];
  double subtractX[pointCapacity];
  double subtractY[pointCapacity];
};

// Positions and velocities at the half step. Entries past N+1 are never written nor read.
struct HalfStepState {
  double x[pointCapacity];
  double y[pointCapacity];
  double vx[pointCapacity];
  double vy[pointCapacity];
};

// The accelerations at the start of a Verlet step, which its velocities need at the end.
struct AccelerationState {
  double x[pointCapacity];
  double y[pointCapacity];
};

// The place and velocities of the Runge-Kutta stage to come, and the weighted sums of the
// stages' velocities and accelerations so far.
struct RungeKuttaState {
  double x[pointCapacity];
  double y[pointCapacity];
  double vx[pointCapacity];
  double vy[pointCapacity];
  double sumVx[pointCapacity];
  double sumVy[pointCapacity];
  double sumAx[pointCapacity];
  double sumAy[pointCapacity];
};

// Where a driven left end is at the middle and the end of the step, which its stages need.
struct DrivenEnd {
  bool on;
  double yHalf;
  double yEnd;
};

// N is at most 50; the arrays are never read beyond their ends whatever it holds.
int MassCount() { return std::clamp<int>(model.N, 0, maxMasses); }

ForceLaw CurrentForceLaw() { return {model.k, -model.k, model.L0}; }

}  // namespace

namespace baseline {
#define WIDE_LANES 0
#include "app/integrators.inc"
}  // namespace baseline

#if WIDE_STEPS && defined(__wasm_simd128__)
namespace wide {
#undef WIDE_LANES
#define WIDE_LANES 1
#include "app/integrators.inc"
}  // namespace wide
#elif WIDE_STEPS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {
#undef WIDE_LANES
#define WIDE_LANES 1
#include "app/integrators.inc"
}  // namespace wide
#pragma GCC pop_options
#else
namespace wide = baseline;  // never chosen: wideSteps stays false
#endif

bool WideStepsAvailable() {
#if WIDE_STEPS && defined(__wasm_simd128__)
  return true;  // a browser without SIMD128 refuses the whole module
#elif WIDE_STEPS && __has_include(<sys/platform/x86.h>)
  // The C library has asked the processor already; asking again costs a start of the replay
  // a twentieth, since each question leaves a virtual machine.
  return CPU_FEATURE_ACTIVE(AVX2);
#elif WIDE_STEPS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// The one choice of a form, made as the program starts.
bool wideSteps = WideStepsAvailable();
bool zeroRestShortcut = true;

void SpringForces(const double x[], const double y[], double fx[], double fy[]) {
  if (wideSteps)
    wide::SpringForcesOf(x, y, fx, fy);
  else
    baseline::SpringForcesOf(x, y, fx, fy);
}

bool EndIsDriven() { return model.driveAmplitude != 0 && model.driveFrequency != 0; }

// The phase is taken from the clock afresh each time, so that it never drifts from 2 pi f t.
double DrivenEndY(double t) {
  const double omega = 2 * std::numbers::pi * model.driveFrequency;
  return model.driveAmplitude * RoundedSin(omega * t);
}

double DrivenEndVy(double t) {
  const double omega = 2 * std::numbers::pi * model.driveFrequency;
  return model.driveAmplitude * omega * RoundedSin(omega * t + std::numbers::pi / 2);
}

static void StepBy(int16_t method) {
  DrivenEnd drive = {EndIsDriven(), 0, 0};
  const double end = model.time;
  const double start = end - model.dt;
  if (drive.on) {
    drive.yHalf = DrivenEndY(start + model.dt / 2.0);
    drive.yEnd = DrivenEndY(end);
    model.y[0] = DrivenEndY(start);
  }
  if (wideSteps)
    wide::StepOf(method, drive);
  else
    baseline::StepOf(method, drive);
  if (drive.on) {
    model.y[0] = drive.yEnd;
    model.vy[0] = DrivenEndVy(end);
  }
}

void EulerStep() { StepBy(methodEuler); }
void HalfStep() { StepBy(methodHalfStep); }
void VerletStep() { StepBy(methodVerlet); }
void RungeKuttaStep() { StepBy(methodRungeKutta); }
void Step() { StepBy(model.method); }

double StabilityLimit(int16_t method) {
  switch (method) {
    case methodEuler:
    case methodVerlet: return 2;
    case methodRungeKutta: return 2 * std::sqrt(2.0);
    default: return 0;
  }
}

// On y'' = -omega^2 y with h = omega dt, each method's step is a linear map of (y, v / omega):
// Euler's and Verlet's have trace 2 - h^2 and determinant 1, so that up to h = 2 their
// eigenvalues are exp(+-i theta) with cos theta = 1 - h^2/2; the half step's eigenvalues are
// (1 - h^2/2) +- i h; Runge-Kutta's are its polynomial 1 + z + z^2/2 + z^3/6 + z^4/24 at
// z = +-i h.
struct Amplification {
  double re, im;
};

static Amplification AmplificationOf(int16_t method, double h) {
  const double h2 = h * h;
  if (method == methodHalfStep) return {1 - h2 / 2, h};
  return {1 - h2 / 2 + h2 * h2 / 24, h - h2 * h / 6};
}

double MethodFrequency(int16_t method, double omega, double dt) {
  if (dt == 0) return omega;
  const double h = omega * dt;
  switch (method) {
    case methodEuler:
    case methodVerlet: return h <= 2 ? 2 / dt * std::asin(h / 2) : std::nan("");
    case methodHalfStep:
    case methodRungeKutta: {
      // Runge-Kutta's turn passes half a circle before its limit; a turn of more than half a
      // circle a step shows in the steps as the turn the other way round.
      const Amplification g = AmplificationOf(method, h);
      return std::abs(std::atan2(g.im, g.re)) / dt;
    }
    default: return 0;  // no method moves the string
  }
}

double MethodGrowth(int16_t method, double omega, double dt) {
  const double h = omega * dt;
  switch (method) {
    case methodEuler:
    case methodVerlet: {
      if (h <= 2) return 1;
      // Past the limit both eigenvalues are real, the larger of size |c| + sqrt(c^2 - 1).
      const double c = 1 - h * h / 2;
      return -c + std::sqrt(c * c - 1);
    }
    case methodHalfStep:
    case methodRungeKutta: {
      const Amplification g = AmplificationOf(method, h);
      return std::hypot(g.re, g.im);
    }
    default: return 1;
  }
}
