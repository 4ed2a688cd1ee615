#include "app/normal_modes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/rounded_math.h"

constexpr double pi = std::numbers::pi;

// N is at most 50; the arrays are never read beyond their ends whatever it holds.
static int MassCount(const StringModel& s) { return std::clamp<int>(s.N, 0, maxMasses); }

double TransverseStiffness(const StringModel& s) {
  if (ModesAreExact(s)) return s.k;
  return s.k * (1 - s.L0 / s.l);
}

// Every sine here is rounded correctly, so that the modes, the dump of their energies and the
// exact string are the same in the window, the replay and the page.
double ModeFrequency(const StringModel& s, int n) {
  return 2 * std::sqrt(TransverseStiffness(s) / s.m) * RoundedSin(n * pi / (2 * (s.N + 1)));
}

double FastestModeFrequency(const StringModel& s) {
  return 2 * std::sqrt(s.k / s.m) * RoundedSin(s.N * pi / (2 * (s.N + 1)));
}

bool ModesAreExact(const StringModel& s) { return s.L0 == 0; }

using BasisTable = double[pointCapacity][pointCapacity];

// Entry [j][n] is sqrt(2/(N+1)) sin(j n pi/(N+1)): the orthonormal sine basis, which is its
// own inverse. Kept for the last N asked for, since the exact string takes six transforms a
// frame; j n is first brought into one period, where the sine is most accurate.
static const BasisTable& Basis(int N) {
  static int tableN = -1;
  static BasisTable table;
  if (tableN != N) {
    for (int j = 1; j <= N; ++j)
      for (int n = 1; n <= N; ++n)
        table[j][n] =
            std::sqrt(2.0 / (N + 1)) * RoundedSin((j * n % (2 * (N + 1))) * pi / (N + 1));
    tableN = N;
  }
  return table;
}

// The amplitudes U_n of the modes in the values u_j of masses 1 to N; the same sum turns
// amplitudes back into values.
static void Transform(int N, const double u[], double U[]) {
  const BasisTable& basis = Basis(N);
  for (int n = 1; n <= N; ++n) {
    double sum = 0;
    for (int j = 1; j <= N; ++j) sum += u[j] * basis[j][n];
    U[n] = sum;
  }
}

void ModeAmplitudes(const StringModel& s, ModeValues Y, ModeValues V) {
  const int N = MassCount(s);
  Transform(N, s.y, Y);
  Transform(N, s.vy, V);
}

void ModeEnergies(const StringModel& s, ModeValues E) {
  ModeValues Y, V;
  ModeAmplitudes(s, Y, V);
  for (int n = 1; n <= MassCount(s); ++n) {
    const double omega = ModeFrequency(s, n);
    E[n] = 0.5 * s.m * (V[n] * V[n] + omega * omega * Y[n] * Y[n]);
  }
}

// The values u_j after t seconds of modes that start at U_n with rates W_n.
static void Evolve(const StringModel& start, const ModeValues U, const ModeValues W, double t,
                   double u[]) {
  const int N = MassCount(start);
  ModeValues now;
  for (int n = 1; n <= N; ++n) {
    const double omega = ModeFrequency(start, n);
    const double turned = omega * t;
    now[n] = U[n] * RoundedSin(turned + pi / 2) + W[n] / omega * RoundedSin(turned);
  }
  Transform(N, now, u);
}

void ExactString(const StringModel& start, double t, double x[], double y[]) {
  const int N = MassCount(start);
  // Along the string the masses move about the even spacing between the two ends.
  const double spacing = (start.x[N + 1] - start.x[0]) / (N + 1);
  double along[pointCapacity] = {};
  for (int j = 1; j <= N; ++j) along[j] = start.x[j] - (start.x[0] + j * spacing);
  ModeValues U, W, Y, V;
  Transform(N, along, U);
  Transform(N, start.vx, W);
  ModeAmplitudes(start, Y, V);
  Evolve(start, U, W, t, along);
  Evolve(start, Y, V, t, y);
  for (int j = 1; j <= N; ++j) x[j] = start.x[0] + j * spacing + along[j];
}
