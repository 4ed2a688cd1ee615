/*
 * Splits the string's motion into normal modes and passes the platform one frequency and loudness
 * per mode, through arrays local to each call.
 */
#include "app/string_sound.h"

#include <algorithm>
#include <cmath>

#include "app/normal_modes.h"
#include "platform/platform.h"

int StringVoices(const StringModel& s, double hertz[], double loudness[]) {
  const int N = std::clamp<int>(s.N, 0, maxMasses);
  const double omega1 = ModeFrequency(s, 1);
  // Written negated so that a NaN omega1 also returns 0 before anything is divided by it.
  if (N == 0 || !(omega1 > 0)) return 0;
  ModeValues Y, V;
  ModeAmplitudes(s, Y, V);
  // Y_n is orthonormal in the masses; times this it is the mode's peak displacement.
  const double toPeak = std::sqrt(2.0 / (N + 1));
  double sum = 0;
  for (int n = 1; n <= N; ++n) {
    const double omega = ModeFrequency(s, n);
    const double turning = V[n] / omega;
    const double amplitude = toPeak * std::sqrt(Y[n] * Y[n] + turning * turning);
    hertz[n - 1] = firstModeHertz * omega / omega1;
    // A single non-finite mode would otherwise spoil the sum, and with it every loudness.
    loudness[n - 1] = std::isfinite(amplitude) ? amplitude : 0;
    sum += loudness[n - 1];
  }
  // With s.amplitude 1.5, a sum of 0.5 gives loudnesses totalling 1/3; a sum of 3 gives 1.
  const double scale = std::max(sum, s.amplitude);
  for (int n = 0; n < N; ++n) loudness[n] = scale > 0 ? loudness[n] / scale : 0;
  return N;
}

void SoundTheString() {
  double hertz[maxMasses], loudness[maxMasses];
  const int count = StringVoices(model, hertz, loudness);
  SoundVoices(hertz, loudness, count);
}

void SilenceTheString() { SoundVoices(nullptr, nullptr, 0); }
