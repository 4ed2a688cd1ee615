#include "app/string_model.h"

#include <cmath>
#include <numbers>

#include "app/option_codes.h"
#include "app/rounded_math.h"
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
  model.yScaleTop = 2.0;
  model.yScaleBottom = -2.0;
}

void DeriveSpacing() {
  model.l = stringLength / (model.N + 1);
  model.barSpan = 10.0 / (model.N + 1);
}

void StartingShape() {
  const int right = model.N + 1;
  model.x[0] = 0;
  model.y[0] = 0;
  model.vx[0] = 0;
  model.vy[0] = 0;
  model.y[right] = 0;
  model.x[right] = stringLength;
  model.vy[right] = 0;
  model.vx[right] = 0;
  // The stored l, not one derived from N here: until the data screen is accepted it is 0.
  for (int i = 1; i <= model.N; ++i) {
    model.x[i] = i * model.l;
    model.y[i] =
        model.amplitude * RoundedSin(model.harmonic * i * model.l * std::numbers::pi / stringLength);
    model.vx[i] = 0;
    model.vy[i] = 0;
  }
  model.sampleCount = 0;
  model.time = 0;
  model.overflowed = false;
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
