// The string's normal modes. Across the string, mode n = 1 to N has the shape sin(j s) along
// the masses j = 1 to N, with s = n pi / (N+1), and turns at
// omega_n = 2 sqrt(k_t / m) sin(s/2), where k_t is the straight string's tension over its
// spacing. Springs of no rest length are exactly linear, so that their modes are exact and
// the motion along the string has the same modes; otherwise the modes are those of a small
// amplitude.
#pragma once

#include "app/string_model.h"

// Entry n for mode n, 1 to N; entry 0 is unused.
using ModeValues = double[pointCapacity];

// k for L0 0, k (1 - L0/l) otherwise, N/m.
double TransverseStiffness(const StringModel& s);
// omega_n in rad/s; not a number when k_t/m is negative, where the straight string is not
// stable.
double ModeFrequency(const StringModel& s, int n);
// omega_max, the fastest mode of the string: the top longitudinal one,
// 2 sqrt(k/m) sin(N pi / (2 (N+1))).
double FastestModeFrequency(const StringModel& s);

bool ModesAreExact(const StringModel& s);  // L0 is 0

// Y_n = sqrt(2/(N+1)) sum of y_j sin(j s), and V_n likewise from vy_j.
void ModeAmplitudes(const StringModel& s, ModeValues Y, ModeValues V);
// E_n = m (V_n^2 + omega_n^2 Y_n^2) / 2, in the energy display's units. For L0 0 they add up
// to the energy display's sum with the masses at rest along the string.
void ModeEnergies(const StringModel& s, ModeValues E);

// Where the exact motion from `start` puts masses 1 to N after t seconds: every mode of the
// start, across and along the string, turning at its omega_n. For a string whose modes are
// exact and whose k/m is positive; the ends stay where they were.
void ExactString(const StringModel& start, double t, double x[], double y[]);
