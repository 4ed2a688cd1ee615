/*
 * Adds up the string's energy and measures its drift from the last start. NoteStart stores the
 * model and its energy together, so LastStart and StartEnergy describe the same moment; before its
 * first call both are zero.
 */
#include "app/string_energy.h"

#include <algorithm>
#include <limits>

#include "app/energy_display.h"

static StringModel lastStart = {};
static double startEnergy = 0;

double TotalEnergy() {
  // N lies in 1 to 50; the arrays are never read beyond their ends whatever it holds.
  const int right = std::clamp(model.N + 1, 1, pointCapacity - 1);
  double e = 0;
  for (int i = 0; i <= right; ++i) e += KineticEnergy(i);
  // There is one spring fewer than points: an N of 3 has points 0 to 4 and springs 0 to 3.
  for (int i = 0; i < right; ++i) e += PotentialEnergy(i);
  return e;
}

void NoteStart() {
  lastStart = model;
  startEnergy = TotalEnergy();
}

const StringModel& LastStart() { return lastStart; }

double StartEnergy() { return startEnergy; }

double EnergyDrift() {
  const double e = TotalEnergy();
  // An energy of 1.01 after a start of 1 gives 0.01; a start of 0 cannot be divided by and is
  // handled below.
  if (startEnergy != 0) return e / startEnergy - 1;
  if (e == 0) return 0;
  return e > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
}
