// The integration steps as they were before they were computed spring by spring and in
// vector blocks: the yardstick for their speed and the reference for their numbers, in the
// benchmarks and the tests.
#pragma once

#include <cmath>

#include "app/string_model.h"

// Each product rounded on its own, whatever the target, as the steps round them.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif

namespace reference {

// The former steps as they stood: two force evaluations through SpringForces, the working
// arrays of the half step cleared at every step.
inline void SpringForces(const double x[], const double y[], double fx[], double fy[]) {
  const double k = model.k;
  const double L0 = model.L0;
  // Reads the points 0 to N+1 but writes forces for 1 to N only; the entries of the two ends keep
  // whatever the caller put there.
  for (int i = 1; i <= model.N; ++i) {
    const double lenR =
        std::sqrt((x[i] - x[i + 1]) * (x[i] - x[i + 1]) + (y[i] - y[i + 1]) * (y[i] - y[i + 1]));
    const double lenL =
        std::sqrt((x[i - 1] - x[i]) * (x[i - 1] - x[i]) + (y[i - 1] - y[i]) * (y[i - 1] - y[i]));
    // A spring of zero length has no direction and would divide by zero below, so it adds no
    // force.
    double forceX = 0;
    double forceY = 0;
    if (lenL != 0) {
      // The factor turns the offset into the stretch: with L0 1 and a left spring of length 2
      // along x, -k * 2 * (1 - 1/2) is -k, the pull of a spring stretched by 1.
      forceX = -k * (x[i] - x[i - 1]) * (1 - L0 / lenL);
      forceY = -k * (y[i] - y[i - 1]) * (1 - L0 / lenL);
    }
    if (lenR != 0) {
      forceX -= k * (x[i] - x[i + 1]) * (1 - L0 / lenR);
      forceY -= k * (y[i] - y[i + 1]) * (1 - L0 / lenR);
    }
    fx[i] = forceX;
    fy[i] = forceY;
  }
}

// The place moves with the velocity just updated, not the old one: from rest, with acceleration 2
// and dt 0.1, vx becomes 0.2 and x already moves by 0.02. All forces are taken before any mass
// moves, so the update order of the masses does not matter.
inline void EulerStep() {
  double fx[pointCapacity];
  double fy[pointCapacity];
  SpringForces(model.x, model.y, fx, fy);
  const double m = model.m;
  const double dt = model.dt;
  for (int i = 1; i <= model.N; ++i) {
    model.vx[i] = model.vx[i] + (fx[i] / m) * dt;
    model.vy[i] = model.vy[i] + (fy[i] / m) * dt;
    model.x[i] = model.x[i] + model.vx[i] * dt;
    model.y[i] = model.y[i] + model.vy[i] * dt;
  }
}

// The midpoint method: forces at the start carry the string half a step ahead, and the forces and
// velocities found there carry it over the whole step from where it began.
inline void HalfStep() {
  // Cleared because the half-step loop also reads the entries of the two ends, which SpringForces
  // does not write.
  double fx0[pointCapacity] = {};
  double fy0[pointCapacity] = {};
  double fxh[pointCapacity];
  double fyh[pointCapacity];
  double xh[pointCapacity] = {};
  double yh[pointCapacity] = {};
  double vxh[pointCapacity];
  double vyh[pointCapacity];
  const int right = model.N + 1;
  const double m = model.m;
  const double dt = model.dt;
  const double half = dt / 2.0;
  SpringForces(model.x, model.y, fx0, fy0);
  // Runs over the ends too, since the second force evaluation needs their half-step places; with
  // no force on them they move by their own velocity alone.
  for (int i = 0; i <= right; ++i) {
    vxh[i] = model.vx[i] + (fx0[i] / m) * half;
    xh[i] = model.x[i] + model.vx[i] * half;
    vyh[i] = model.vy[i] + (fy0[i] / m) * half;
    yh[i] = model.y[i] + model.vy[i] * half;
  }
  SpringForces(xh, yh, fxh, fyh);
  // Only the masses are advanced; the ends stay as the model has them. Places use the half-step
  // velocity vxh, not the vx updated on the line before.
  for (int i = 1; i < right; ++i) {
    model.vx[i] = model.vx[i] + (fxh[i] / m) * dt;
    model.x[i] = model.x[i] + vxh[i] * dt;
    model.vy[i] = model.vy[i] + (fyh[i] / m) * dt;
    model.y[i] = model.y[i] + vyh[i] * dt;
  }
}

// Covers methods 1 and 2 only; with any other number the model is left unchanged.
inline void Step() {
  if (model.method == 1) EulerStep();
  if (model.method == 2) HalfStep();
}

// The same arithmetic in the same order as plain scalar loops, with the force law written out
// inline, no calls and nothing cleared. Without the rule for springs of zero length, which
// no string of these tests and benchmarks comes near, the numbers are those of the steps above.
inline void PlainEulerStep() {
  const int N = model.N;
  const double k = model.k;
  const double L0 = model.L0;
  const double m = model.m;
  const double dt = model.dt;
  double* x = model.x;
  double* y = model.y;
  double* vx = model.vx;
  double* vy = model.vy;
  double fx[pointCapacity];
  double fy[pointCapacity];
  // The forces are all stored before anything moves. Joined with the loop below, mass i would see
  // its left neighbour already at its new place.
  for (int i = 1; i <= N; ++i) {
    const double lenR =
        std::sqrt((x[i] - x[i + 1]) * (x[i] - x[i + 1]) + (y[i] - y[i + 1]) * (y[i] - y[i + 1]));
    const double lenL =
        std::sqrt((x[i - 1] - x[i]) * (x[i - 1] - x[i]) + (y[i - 1] - y[i]) * (y[i - 1] - y[i]));
    // Left spring first, then the right one subtracted, as SpringForces does it; another grouping
    // could round differently in the last bit.
    fx[i] = -k * (x[i] - x[i - 1]) * (1 - L0 / lenL) - k * (x[i] - x[i + 1]) * (1 - L0 / lenR);
    fy[i] = -k * (y[i] - y[i - 1]) * (1 - L0 / lenL) - k * (y[i] - y[i + 1]) * (1 - L0 / lenR);
  }
  for (int i = 1; i <= N; ++i) {
    vx[i] = vx[i] + (fx[i] / m) * dt;
    vy[i] = vy[i] + (fy[i] / m) * dt;
    x[i] = x[i] + vx[i] * dt;
    y[i] = y[i] + vy[i] * dt;
  }
}

inline void PlainHalfStep() {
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
  // The ends have no force, so their half-step places come from velocity alone. Their half-step
  // velocities stay unset, as nothing below reads them.
  xh[0] = x[0] + vx[0] * half;
  yh[0] = y[0] + vy[0] * half;
  xh[N + 1] = x[N + 1] + vx[N + 1] * half;
  yh[N + 1] = y[N + 1] + vy[N + 1] * half;
  // The forces can be plain locals here: the results go to the half-step arrays, so x and y still
  // hold the start of the step for the next mass.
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
  // Updating x and y in place is harmless to the neighbours, because the forces now read only xh
  // and yh, complete since the loop above.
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

// Velocity Verlet and the classic Runge-Kutta method as plain loops over the forces above,
// each product and sum in the order the steps take them.
inline void PlainVerletStep() {
  const int N = model.N;
  const double m = model.m;
  const double dt = model.dt;
  const double half = dt / 2.0;
  // The factor of the acceleration in the place update: 0.005 for dt 0.1.
  const double halfDtSquared = half * dt;
  double* x = model.x;
  double* y = model.y;
  double* vx = model.vx;
  double* vy = model.vy;
  double fx[pointCapacity];
  double fy[pointCapacity];
  double ax[pointCapacity];
  double ay[pointCapacity];
  // The starting forces are worked out anew at each call, so nothing has to be carried over from
  // the step before.
  SpringForces(x, y, fx, fy);
  for (int i = 1; i <= N; ++i) {
    // The starting accelerations are kept apart because the second evaluation overwrites fx and
    // fy, and the velocity update needs both.
    ax[i] = fx[i] / m;
    ay[i] = fy[i] / m;
    x[i] = x[i] + vx[i] * dt + ax[i] * halfDtSquared;
    y[i] = y[i] + vy[i] * dt + ay[i] * halfDtSquared;
  }
  // Must follow the loop that moves every mass: these are the forces at the new places.
  SpringForces(x, y, fx, fy);
  for (int i = 1; i <= N; ++i) {
    // The mean of the old and new accelerations times dt: 2 and 4 with dt 0.1 add (2 + 4) * 0.05 =
    // 0.3.
    vx[i] = vx[i] + (ax[i] + fx[i] / m) * half;
    vy[i] = vy[i] + (ay[i] + fy[i] / m) * half;
  }
}

inline void PlainRungeKuttaStep() {
  const int N = model.N;
  const double m = model.m;
  const double dt = model.dt;
  const double half = dt / 2.0;
  const double sixth = dt / 6.0;
  double* x = model.x;
  double* y = model.y;
  double* vx = model.vx;
  double* vy = model.vy;
  // Stages 2 to 4: their places, velocities and accelerations; stage 1 is the start.
  double sx[5][pointCapacity], sy[5][pointCapacity];
  double svx[5][pointCapacity], svy[5][pointCapacity];
  double sax[5][pointCapacity], say[5][pointCapacity];
  // SpringForces reads the ends at every stage, so each gets a copy. They stay at their present
  // places throughout, whatever their velocities, unlike in PlainHalfStep.
  for (int s = 1; s <= 4; ++s) {
    sx[s][0] = x[0];
    sy[s][0] = y[0];
    sx[s][N + 1] = x[N + 1];
    sy[s][N + 1] = y[N + 1];
  }
  for (int i = 1; i <= N; ++i) {
    sx[1][i] = x[i];
    sy[1][i] = y[i];
    svx[1][i] = vx[i];
    svy[1][i] = vy[i];
  }
  // ahead[s] is how far past the start of the step stage s+1 lies: half, half, then the whole dt.
  // Entries 0 and 4 are not used.
  const double ahead[5] = {0, half, half, dt, 0};
  for (int s = 1; s <= 4; ++s) {
    double fx[pointCapacity];
    double fy[pointCapacity];
    SpringForces(sx[s], sy[s], fx, fy);
    for (int i = 1; i <= N; ++i) {
      sax[s][i] = fx[i] / m;
      say[s][i] = fy[i] / m;
      // Stage 4 has no successor, and writing one would run past the arrays' last row.
      if (s == 4) continue;
      // Each stage sets out from the start of the step, not from the stage before, whose velocity
      // and acceleration serve only as slopes.
      sx[s + 1][i] = x[i] + svx[s][i] * ahead[s];
      sy[s + 1][i] = y[i] + svy[s][i] * ahead[s];
      svx[s + 1][i] = vx[i] + sax[s][i] * ahead[s];
      svy[s + 1][i] = vy[i] + say[s][i] * ahead[s];
    }
  }
  // The weights 1, 2, 2, 1 add up to 6, which the sixth of dt cancels: a mass with velocity v at
  // all four stages moves by v * dt.
  for (int i = 1; i <= N; ++i) {
    x[i] = x[i] + (svx[1][i] + 2 * svx[2][i] + 2 * svx[3][i] + svx[4][i]) * sixth;
    y[i] = y[i] + (svy[1][i] + 2 * svy[2][i] + 2 * svy[3][i] + svy[4][i]) * sixth;
    vx[i] = vx[i] + (sax[1][i] + 2 * sax[2][i] + 2 * sax[3][i] + sax[4][i]) * sixth;
    vy[i] = vy[i] + (say[1][i] + 2 * say[2][i] + 2 * say[3][i] + say[4][i]) * sixth;
  }
}

// Adds methods 3 and 4 to those of Step; any other number leaves the model unchanged.
inline void PlainStep() {
  switch (model.method) {
    case 1: PlainEulerStep(); break;
    case 2: PlainHalfStep(); break;
    case 3: PlainVerletStep(); break;
    case 4: PlainRungeKuttaStep(); break;
    default: break;
  }
}

}  // namespace reference

#if defined(__clang__)
#pragma clang fp contract(on)
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
