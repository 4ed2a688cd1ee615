#include "app/time_graphs.h"

#include <cstdint>

#include "app/string_model.h"

TimeHistory sampleAxis = {};
TimeHistory history1 = {};
TimeHistory history2 = {};

void FillSampleAxis() {
  for (int i = 1; i <= historyLength; ++i) sampleAxis[i] = i - 1;
}

static void RecordQuantity(TimeHistory& history, int16_t atom, int16_t type) {
  double& entry = history[model.sampleCount];
  // A negative index would read outside the arrays; it is treated like one beyond the end.
  if (atom < 0 || atom > model.N + 1) {
    entry = 0;
    return;
  }
  switch (type) {
    case 1: entry = model.x[atom] - atom * model.l; break;
    case 2: entry = model.y[atom]; break;
    case 3: entry = model.vx[atom]; break;
    case 4: entry = model.vy[atom]; break;
    default: break;
  }
}

void RecordSample() {
  ++model.sampleCount;
  if (model.sampleCount > historyLength) {
    // The new sweep starts from the left edge and continues the last point of the old one.
    history1[1] = history1[historyLength];
    history2[1] = history2[historyLength];
    model.sampleCount = 2;
  }
  RecordQuantity(history1, model.atom1, model.type1);
  RecordQuantity(history2, model.atom2, model.type2);
}
