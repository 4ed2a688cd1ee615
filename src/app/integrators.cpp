#include "app/integrators.h"

#include <cmath>

#include "app/string_model.h"

void SpringForces(const double x[], const double y[], double fx[], double fy[]) {
  const double k = model.k;
  const double L0 = model.L0;
  for (int i = 1; i <= model.N; ++i) {
    const double lenR =
        std::sqrt((x[i] - x[i + 1]) * (x[i] - x[i + 1]) + (y[i] - y[i + 1]) * (y[i] - y[i + 1]));
    const double lenL =
        std::sqrt((x[i - 1] - x[i]) * (x[i - 1] - x[i]) + (y[i - 1] - y[i]) * (y[i - 1] - y[i]));
    double forceX = 0;
    double forceY = 0;
    // A spring whose masses coincide has no direction; leaving it out avoids 0/0.
    if (lenL != 0) {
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

void EulerStep() {
  // Entries 0 and N+1 are never read, so the arrays need no clearing.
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

void HalfStep() {
  // The half-step loop runs over the fixed ends too, so their force entries must be 0. The
  // half-step positions are cleared only because the compiler cannot see that it sets them.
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
  for (int i = 0; i <= right; ++i) {
    vxh[i] = model.vx[i] + (fx0[i] / m) * half;
    xh[i] = model.x[i] + model.vx[i] * half;
    vyh[i] = model.vy[i] + (fy0[i] / m) * half;
    yh[i] = model.y[i] + model.vy[i] * half;
  }
  SpringForces(xh, yh, fxh, fyh);
  for (int i = 1; i < right; ++i) {
    model.vx[i] = model.vx[i] + (fxh[i] / m) * dt;
    model.x[i] = model.x[i] + vxh[i] * dt;
    model.vy[i] = model.vy[i] + (fyh[i] / m) * dt;
    model.y[i] = model.y[i] + vyh[i] * dt;
  }
}

void Step() {
  switch (model.method) {
    case 1: EulerStep(); break;
    case 2: HalfStep(); break;
    default: break;
  }
}
