// The integration steps in wasm, as the page runs them: the SIMD128 form against the plain form
// and against plain scalar loops, and the path for a rest length of 0 against the general one,
// each pair in one run. Every kind is first checked to compute the bits the built step does.
// Prints one line per case; tools/measure_web_steps.mjs runs it in node.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/integrators.h"
#include "app/string_model.h"
#include "reference_steps.h"
#include "string_start.h"

namespace {

struct Kind {
  const char* name;
  bool wide;
  bool shortcut;
  bool plainLoops;
};

void StepAs(const Kind& kind) {
  wideSteps = kind.wide;
  zeroRestShortcut = kind.shortcut;
  if (kind.plainLoops)
    reference::PlainStep();
  else
    Step();
}

// The least of several rounds of ns a step; the string goes back to its start every 1024
// steps, as in the native benchmark, long before the half step's growth could overflow.
double NanosecondsAStep(const Kind& kind, const StringModel& start) {
  constexpr int steps = 20000;
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    model = start;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
      StepAs(kind);
      if ((i & 1023) == 1023) model = start;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / steps;
    if (ns < best) best = ns;
  }
  return best;
}

}  // namespace

int main() {
  const bool available = WideStepsAvailable();
  std::printf("wide form (SIMD128 in wasm) available: %s\n", available ? "yes" : "no");
  const Kind simd = {"Step (SIMD128)", available, true, false};
  const Kind plainForm = {"Step, plain form", false, true, false};
  const Kind loops = {"plain loops", false, true, true};
  const Kind general = {"general path", available, false, false};
  int failures = 0;
  for (double L0 : {0.0, 0.5}) {
    for (int16_t N : {20, 50}) {
      for (int16_t method = 1; method <= 4; ++method) {
        StartString(N, method, L0);
        const StringModel start = model;
        StepAs(simd);
        const StringModel expected = model;
        for (const Kind* kind : {&plainForm, &loops, &general}) {
          model = start;
          StepAs(*kind);
          if (!SameBits(model, expected)) {
            std::printf("FAIL %s at L0 %g N %d method %d: not the bits of %s\n", kind->name, L0,
                        N, method, simd.name);
            ++failures;
          }
        }
        const double tSimd = NanosecondsAStep(simd, start);
        const double tPlainForm = NanosecondsAStep(plainForm, start);
        const double tLoops = NanosecondsAStep(loops, start);
        std::printf("L0 %.1f N %2d method %d: Step %6.1f ns, plain form %6.1f ns, plain loops "
                    "%6.1f ns; plain loops / Step %.2f, plain form / Step %.2f",
                    L0, N, method, tSimd, tPlainForm, tLoops, tLoops / tSimd, tPlainForm / tSimd);
        if (L0 == 0) {
          const double tGeneral = NanosecondsAStep(general, start);
          std::printf("; general path %6.1f ns, general / L0 = 0 path %.2f", tGeneral,
                      tGeneral / tSimd);
        }
        std::printf("\n");
      }
    }
  }
  wideSteps = available;
  zeroRestShortcut = true;
  return failures == 0 ? 0 : 1;
}
