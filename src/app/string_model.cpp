#include "app/string_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/integrators.h"
#include "app/normal_modes.h"
#include "app/option_codes.h"
#include "app/rounded_math.h"
#include "app/string_energy.h"
#include "app/time_graphs.h"

StringModel model = {};

void SetDefaults() {
  model.N = 20;
  model.dt = 0.05;
  model.m = 0.2;
  model.k = 1.2;
  model.L0 = 0;
  model.amplitude = 1.5;
  model.method = methodEuler;
  model.graphType = graphTime;
  model.atom1 = 2;
  model.type1 = quantityY;
  model.atom2 = 10;
  model.type2 = quantityY;
  model.displayEvery = 10;
  model.shape = shapeStandingWave;
  model.p = 5;
  model.w = 2;
  model.gamma = 0;
  model.driveAmplitude = 0;
  model.driveFrequency = 0;
  model.sound = false;
  model.yScaleTop = 2.0;
  model.yScaleBottom = -2.0;
}

void DeriveSpacing() {
  model.l = stringLength / (model.N + 1);
  model.barSpan = 10.0 / (model.N + 1);
}

// The shape's y at mass j, 1 to N, peak `amplitude` at mass p for the pluck and the pulses.
static double ShapeAt(int j, int p) {
  const int right = model.N + 1;
  switch (model.shape) {
    case shapePluck: return j <= p ? model.amplitude * j / p : model.amplitude * (right - j) / (right - p);
    case shapePulse:
    case shapeMovingPulse: {
      const double u = (j - p) / model.w;
      return model.amplitude * RoundedExp(-(u * u));
    }
    default:
      return model.amplitude *
             RoundedSin(model.harmonic * j * model.l * std::numbers::pi / stringLength);
  }
}

void StartingShape() {
  const int right = model.N + 1;
  model.x[0] = 0;
  model.y[0] = 0;
  model.vx[0] = 0;
  model.vy[0] = EndIsDriven() ? DrivenEndVy(0) : 0;
  model.y[right] = 0;
  model.x[right] = stringLength;
  model.vy[right] = 0;
  model.vx[right] = 0;
  const int p = std::clamp<int>(model.p, 1, std::max<int>(model.N, 1));
  // The stored l, not one derived from N here: until the data screen is accepted it is 0.
  for (int i = 1; i <= model.N; ++i) {
    model.x[i] = i * model.l;
    model.y[i] = ShapeAt(i, p);
    model.vx[i] = 0;
    model.vy[i] = 0;
  }
  // A travelling wave y(x - ct) has vy = -c dy/dx, c = l sqrt(k_t / m) masses of l a second.
  if (model.shape == shapeMovingPulse && model.N <= maxMasses) {
    const double c = model.l * std::sqrt(TransverseStiffness(model) / model.m);
    for (int i = 1; i <= model.N; ++i)
      model.vy[i] = -c * (model.y[i + 1] - model.y[i - 1]) / (2 * model.l);
  }
  model.sampleCount = 0;
  model.time = 0;
  model.overflowed = false;
  NoteStart();
  RecordSample();
}

bool StateIsFinite() {
  if (!std::isfinite(model.time)) return false;
  const int right = model.N + 1 < pointCapacity ? model.N + 1 : pointCapacity - 1;
  for (int i = 0; i <= right; ++i)
    if (!std::isfinite(model.x[i]) || !std::isfinite(model.y[i]) || !std::isfinite(model.vx[i]) ||
        !std::isfinite(model.vy[i]))
      return false;
  return true;
}
