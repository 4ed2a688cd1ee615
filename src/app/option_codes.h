// The codes that the options screen takes: the integration method, the graph type of the run
// display's upper panel, and the quantities that the time graphs trace. Each table lists
// every code the screen accepts; a new code is a new row, then the code that acts on it.
#pragma once

#include <cstdint>
#include <string>

#include "app/run_layout.h"

constexpr int16_t methodEuler = 1;
constexpr int16_t methodHalfStep = 2;
constexpr int16_t methodVerlet = 3;
constexpr int16_t methodRungeKutta = 4;

constexpr int16_t graphEnergy = 1;  // the energy display
constexpr int16_t graphTime = 2;    // the two time graphs
constexpr int16_t graphPhase = 3;   // the two phase plots
constexpr int16_t graphModes = 4;   // the normal-mode display

constexpr int16_t quantityX = 1;  // traced as the displacement from rest
constexpr int16_t quantityY = 2;
constexpr int16_t quantityVx = 3;
constexpr int16_t quantityVy = 4;
constexpr int16_t quantityEnergy = 5;  // of the whole string, whatever the traced mass
constexpr int16_t quantityDrift = 6;   // E/E0 - 1

constexpr int16_t shapeStandingWave = 1;  // the data screen's amplitude and harmonic
constexpr int16_t shapePluck = 2;         // a triangle with its peak at mass p
constexpr int16_t shapePulse = 3;         // at rest: it splits into two halves
constexpr int16_t shapeMovingPulse = 4;   // moving right

struct OptionCode {
  int16_t code;
  const char* name;
};

// A traced quantity also has its own scale in the run layout, whose entry names its axes.
struct QuantityCode {
  int16_t code;
  const char* name;  // in the header of F12's CSV
  int scale;
};

constexpr OptionCode methodCodes[] = {
    {methodEuler, "Euler"},
    {methodHalfStep, "Half Step"},
    {methodVerlet, "Verlet"},
    {methodRungeKutta, "Runge-Kutta"},
};

constexpr OptionCode graphTypeCodes[] = {
    {graphEnergy, "Energy graph"},
    {graphTime, "Time dependencies"},
    {graphPhase, "Phase plots"},
    {graphModes, "Normal modes"},
};

constexpr OptionCode shapeCodes[] = {
    {shapeStandingWave, "Standing wave"},
    {shapePluck, "Pluck"},
    {shapePulse, "Pulse"},
    {shapeMovingPulse, "Pulse moving right"},
};

constexpr QuantityCode quantityCodes[] = {
    {quantityX, "x from rest", xGraphScale},
    {quantityY, "y", yGraphScale},
    {quantityVx, "vx", vxGraphScale},
    {quantityVy, "vy", vyGraphScale},
    {quantityEnergy, "total energy E", energyTimeScale},
    {quantityDrift, "drift E/E0 - 1", driftTimeScale},
};

// The energy and its drift belong to the whole string, not to the traced mass.
constexpr bool OfTheWholeString(int quantity) {
  return quantity == quantityEnergy || quantity == quantityDrift;
}

// The row of a code, or nullptr when the table does not list it.
template <typename Row, std::size_t count>
constexpr const Row* FindCode(const Row (&rows)[count], int code) {
  for (const Row& row : rows)
    if (row.code == code) return &row;
  return nullptr;
}

// The codes as a refusal names them: "1 or 2", "1, 2, 3 or 4".
template <typename Row, std::size_t count>
std::string CodeList(const Row (&rows)[count]) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += std::to_string(rows[i].code);
  }
  return list;
}
