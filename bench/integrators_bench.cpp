// The cost of one integration step, and of the same half step written as plain loops with
// no calls and no cleared working arrays, as the yardstick for the modular version.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "app/integrators.h"
#include "app/string_model.h"

namespace {

void StartString(int16_t N, int16_t method) {
  model = {};
  SetDefaults();
  model.N = N;
  DeriveSpacing();
  model.harmonic = 1;
  model.L0 = 0.5;  // the rest length puts the divisions to work in both directions
  model.method = method;
  StartingShape();
}

// The half step with the force law written out inline: the same arithmetic in the same
// order, so its results are identical.
void PlainHalfStep() {
  const int N = model.N;
  const double k = model.k;
  const double L0 = model.L0;
  const double m = model.m;
  const double dt = model.dt;
  const double half = dt / 2.0;
  double* x = model.x;
  double* y = model.y;
  double* vx = model.vx;
  double* vy = model.vy;
  double xh[pointCapacity];
  double yh[pointCapacity];
  double vxh[pointCapacity];
  double vyh[pointCapacity];
  xh[0] = x[0];
  yh[0] = y[0];
  xh[N + 1] = x[N + 1];
  yh[N + 1] = y[N + 1];
  for (int i = 1; i <= N; ++i) {
    const double lenR =
        std::sqrt((x[i] - x[i + 1]) * (x[i] - x[i + 1]) + (y[i] - y[i + 1]) * (y[i] - y[i + 1]));
    const double lenL =
        std::sqrt((x[i - 1] - x[i]) * (x[i - 1] - x[i]) + (y[i - 1] - y[i]) * (y[i - 1] - y[i]));
    const double fx =
        -k * (x[i] - x[i - 1]) * (1 - L0 / lenL) - k * (x[i] - x[i + 1]) * (1 - L0 / lenR);
    const double fy =
        -k * (y[i] - y[i - 1]) * (1 - L0 / lenL) - k * (y[i] - y[i + 1]) * (1 - L0 / lenR);
    vxh[i] = vx[i] + (fx / m) * half;
    xh[i] = x[i] + vx[i] * half;
    vyh[i] = vy[i] + (fy / m) * half;
    yh[i] = y[i] + vy[i] * half;
  }
  for (int i = 1; i <= N; ++i) {
    const double lenR = std::sqrt((xh[i] - xh[i + 1]) * (xh[i] - xh[i + 1]) +
                                  (yh[i] - yh[i + 1]) * (yh[i] - yh[i + 1]));
    const double lenL = std::sqrt((xh[i - 1] - xh[i]) * (xh[i - 1] - xh[i]) +
                                  (yh[i - 1] - yh[i]) * (yh[i - 1] - yh[i]));
    const double fx =
        -k * (xh[i] - xh[i - 1]) * (1 - L0 / lenL) - k * (xh[i] - xh[i + 1]) * (1 - L0 / lenR);
    const double fy =
        -k * (yh[i] - yh[i - 1]) * (1 - L0 / lenL) - k * (yh[i] - yh[i + 1]) * (1 - L0 / lenR);
    vx[i] = vx[i] + (fx / m) * dt;
    x[i] = x[i] + vxh[i] * dt;
    vy[i] = vy[i] + (fy / m) * dt;
    y[i] = y[i] + vyh[i] * dt;
  }
}

// The half step gains energy slowly, so the string is put back into its start every 1024
// steps, long before rounding noise could grow into overflow; the copy costs well under a
// nanosecond a step.
template <bool plain>
void RunSteps(benchmark::State& state) {
  StartString(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  const StringModel start = model;
  if (plain) {
    Step();
    const StringModel modular = model;
    model = start;
    PlainHalfStep();
    if (std::memcmp(modular.y, model.y, sizeof model.y) != 0 ||
        std::memcmp(modular.vx, model.vx, sizeof model.vx) != 0) {
      state.SkipWithError("the plain loop does not compute the same step");
      return;
    }
    model = start;
  }
  int count = 0;
  for (auto _ : state) {
    if (plain) {
      PlainHalfStep();
    } else {
      Step();
    }
    benchmark::DoNotOptimize(model.y[1]);
    if ((++count & 1023) == 0) model = start;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Step(benchmark::State& state) { RunSteps<false>(state); }
void BM_PlainHalfStep(benchmark::State& state) { RunSteps<true>(state); }

BENCHMARK(BM_Step)->ArgNames({"N", "method"})->ArgsProduct({{20, 50}, {1, 2}});
BENCHMARK(BM_PlainHalfStep)->ArgNames({"N", "method"})->ArgsProduct({{20, 50}, {2}});

}  // namespace
