// The simulated string: N point masses between two fixed ends, joined by N+1 identical
// springs. One model for the whole program.
#pragma once

#include <cstdint>

constexpr int maxMasses = 50;
constexpr int pointCapacity = maxMasses + 2;  // indices 0 to 51: the ends at 0 and N+1
constexpr double stringLength = 20.0;         // x of the right fixed end, m

struct StringModel {
  // Parameters
  int16_t N;
  double dt;         // s
  double m;          // kg
  double k;          // N/m
  double L0;         // m
  double amplitude;  // mm
  double harmonic;   // a real, not rounded
  // Derived from N when the data screen is accepted
  double l;        // equilibrium separation of neighbours, m
  double barSpan;  // width of the energy display's bars
  // Per-mass state; x and vx in m and m/s, y and vy in mm and mm/s, used as they stand
  double x[pointCapacity];
  double y[pointCapacity];
  double vx[pointCapacity];
  double vy[pointCapacity];
  // Clock
  double time;  // s
  int16_t sampleCount;
  // Options, by the codes of option_codes.h
  int16_t method;
  int16_t graphType;
  int16_t atom1;
  int16_t type1;  // a quantity code
  int16_t atom2;
  int16_t type2;
  int16_t displayEvery;  // integration steps between two pictures
  // The extras screen's values, each off by default: the starting shape by its code in
  // option_codes.h, with the mass p it is centred on (kept below N when N shrinks) and its
  // width w in masses; the damping gamma; the drive of the left end, off while A or f is 0;
  // the sound.
  int16_t shape;
  int16_t p;
  double w;
  double gamma;           // 1/s
  double driveAmplitude;  // A, mm
  double driveFrequency;  // f, Hz
  bool sound;
  // Vertical limits of the cartoon and of the y time graph, mm
  double yScaleTop;
  double yScaleBottom;
  // The numbers overflowed in a run, which was stopped at its last finite state; no run goes
  // on from there until the string is put into its starting shape again.
  bool overflowed;
};

extern StringModel model;

void SetDefaults();
void DeriveSpacing();  // l and barSpan from N
// By the shape code: the standing wave of the harmonic, the pluck, the pulse at rest or the
// pulse moving right. Also clears overflowed and notes the start for its energy.
void StartingShape();
bool StateIsFinite();  // positions, velocities and the clock
