// The string set up as the tests and the benchmarks of the steps need it, and its state
// compared to the last bit. Header only, so that the page's steps benchmark has it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/integrators.h"
#include "app/string_model.h"

// N masses in their first harmonic, with the method and rest length given and every other
// value the program's default; the starting shape does not depend on the time step, which a
// caller may set afterwards.
inline void StartString(int16_t N, int16_t method, double L0) {
  model = {};
  SetDefaults();
  model.N = N;
  DeriveSpacing();
  model.harmonic = 1;
  model.L0 = L0;
  model.method = method;
  StartingShape();
}

// The state to the last bit, signs of zero included.
inline bool SameBits(const StringModel& a, const StringModel& b) {
  return std::memcmp(a.x, b.x, sizeof a.x) == 0 && std::memcmp(a.y, b.y, sizeof a.y) == 0 &&
         std::memcmp(a.vx, b.vx, sizeof a.vx) == 0 && std::memcmp(a.vy, b.vy, sizeof a.vy) == 0;
}

// Each form of the steps this processor can run, the plain one first.
inline std::vector<bool> StepForms() {
  if (WideStepsAvailable()) return {false, true};
  return {false};
}
