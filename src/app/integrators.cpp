#include "app/integrators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "app/string_model.h"

// A wider form of the steps for processors with AVX2, chosen when the program starts.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define WIDE_STEPS 1
#include <immintrin.h>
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

// N is at most 50; the arrays are never read beyond their ends whatever it holds.
int MassCount() { return std::clamp<int>(model.N, 0, maxMasses); }

ForceLaw CurrentForceLaw() { return {model.k, -model.k, model.L0}; }

}  // namespace

namespace baseline {
#define WIDE_LANES 0
#include "app/integrators.inc"
}  // namespace baseline

#if WIDE_STEPS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {
#undef WIDE_LANES
#define WIDE_LANES 1
#include "app/integrators.inc"
}  // namespace wide
#pragma GCC pop_options
#endif

bool WideStepsAvailable() {
#if WIDE_STEPS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool wideSteps = WideStepsAvailable();

void SpringForces(const double x[], const double y[], double fx[], double fy[]) {
#if WIDE_STEPS
  if (wideSteps) {
    wide::SpringForcesOf(x, y, fx, fy);
    return;
  }
#endif
  baseline::SpringForcesOf(x, y, fx, fy);
}

void EulerStep() {
#if WIDE_STEPS
  if (wideSteps) {
    wide::EulerStepOf();
    return;
  }
#endif
  baseline::EulerStepOf();
}

void HalfStep() {
#if WIDE_STEPS
  if (wideSteps) {
    wide::HalfStepOf();
    return;
  }
#endif
  baseline::HalfStepOf();
}

void Step() {
  switch (model.method) {
    case 1: EulerStep(); break;
    case 2: HalfStep(); break;
    default: break;
  }
}
