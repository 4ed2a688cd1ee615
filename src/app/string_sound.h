// The string heard while it runs: each transverse mode n as a voice at f_1 omega_n/omega_1,
// as loud as the mode moves. With few masses omega_n/omega_1 falls below n, and the
// overtones are flat of the harmonic series.
#pragma once

#include "app/string_model.h"

constexpr double firstModeHertz = 220;  // f_1

// The voices of the string as it stands: hertz[n-1] and loudness[n-1] for mode n, 1 to N, the
// count (N, or 0 where the straight string is not stable). A mode's amplitude is
// sqrt(Y_n^2 + (V_n/omega_n)^2) in mm along the string's shape; the loudnesses are the
// amplitudes over their sum, or over the data's amplitude while the sum is smaller, so that
// they never add up beyond 1 and a string that dies down is heard to.
int StringVoices(const StringModel& s, double hertz[], double loudness[]);

void SoundTheString();    // the model's voices to the platform; once a drawn frame
void SilenceTheString();  // when the run stops
