#include "app/run_layout.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "app/string_model.h"
#include "graphics/viewports.h"

RunLayout runLayout = {
    .graphNames = {{}, {"time", "x"}, {"time", "y"}, {"time", "vx"}, {"time", "vy"}, {"x", "y"},
                   {"x", "energy"}, {}, {"y", "vy"}, {"x", "vx"}, {"mode", "energy"},
                   {"time", "E"}, {"time", "E/E0-1"}},
    .graphUnits = {{}, {"s", "m"}, {"s", "mm"}, {"s", "m/s"}, {"s", "mm/s"}, {"m", "mm"},
                   {"m", "microjoule"}, {}, {"mm", "mm/s"}, {"m", "m/s"}, {"", "microjoule"},
                   {"s", "microjoule"}, {"s", ""}},
};

// The table's contents never change; DefineRunLayout still writes each entry as it defines
// the graph's scale, so the layout is whole after it whatever happened before.
static const RunLayout namedGraphs = runLayout;

static void NameGraph(int entry) {
  runLayout.graphNames[entry] = namedGraphs.graphNames[entry];
  runLayout.graphUnits[entry] = namedGraphs.graphUnits[entry];
}

static bool Usable(double v) { return std::isfinite(v) && v > 0; }

// 10^p as the double nearest it for |p| up to 22, where powers of ten are exact.
static double PowerOfTen(int p) {
  double power = 1;
  for (int i = 0; i < (p < 0 ? -p : p); ++i) power *= 10;
  return p < 0 ? 1 / power : power;
}

// mantissa times 10^p, the double nearest the decimal.
static double Decimal(double mantissa, int p) {
  return p < 0 ? mantissa / PowerOfTen(-p) : mantissa * PowerOfTen(p);
}

// v = M 10^P with M in [1, 10) for v above 1 and in (1, 10] for v of 1 or less; the bound is
// 2 10^P below a mantissa of 2, 5 10^P below 5, else 10^(P+1). The bands are decided on the
// numbers themselves: their logarithms put an exact 20 or 0.1 an ulp into the wrong band.
double NiceBound(double& v) {
  if (!Usable(v)) return 0;
  int P = static_cast<int>(std::floor(std::log10(v)));
  while (P > -400 && PowerOfTen(P) > v) --P;
  while (P < 400 && PowerOfTen(P + 1) <= v) ++P;
  // Now 10^P <= v < 10^(P+1); a power of ten of 1 or less is its own bound.
  if (v <= 1 && PowerOfTen(P) == v) return v / 5;
  if (v < Decimal(2, P)) {
    v = Decimal(2, P);
    return v / 4;
  }
  if (v < Decimal(5, P)) {
    v = Decimal(5, P);
    return v / 5;
  }
  v = PowerOfTen(P + 1);
  return v / 5;
}

// A bound from its formula, rounded by NiceBound, with its spacing times spacingFactor. A
// formula that gives no positive finite value (a parameter of 0 or below, an N below 1) keeps
// the bound and spacing in force, and a bound never made sound takes the one for the data
// screen's first values, so no scale gets equal or undefined bounds.
static void RoundBound(double value, double& bound, double& spacing, double spacingFactor,
                       double firstBound, double firstSpacing) {
  double t = NiceBound(value);
  if (Usable(value) && Usable(t)) {
    bound = value;
    spacing = spacingFactor * t;
  } else if (!Usable(bound) || !Usable(spacing)) {
    bound = firstBound;
    spacing = firstSpacing;
  }
}

// The bound of the x and vx graphs: the mass separation, or the one in force when l is not
// positive (no spacing derived yet).
static double SeparationBound() {
  if (Usable(model.l)) return model.l;
  double current = scales[xGraphScale].yMax;
  return Usable(current) ? current : stringLength / 21;
}

// Divided by the harmonic, not multiplied.
double VelocityBoundOf(double amplitude, double harmonic) {
  return amplitude * 0.6283185307 / harmonic;
}

double EnergyBoundOf(int N, double m, double amplitude, double harmonic) {
  const double wave = amplitude * std::numbers::pi * harmonic;
  return (1.0 / (5 * N)) * m * (wave * wave);
}

// The bound rounded as the layout rounds it, its spacing, the whole range of its graph (from
// -bound for a symmetric one) and the tics on it all finite and positive, as the mapping and
// the axes need them, and no more than a hundred tics.
static bool BoundFits(double value, double spacingFactor, bool symmetric) {
  double bound = value;
  double t = NiceBound(bound);
  double spacing = spacingFactor * t;
  double range = symmetric ? bound - -bound : bound;
  return Usable(value) && Usable(bound) && Usable(t) && Usable(spacing) && Usable(range) &&
         range / spacing <= 100;
}

DisplayFit CheckDisplayFit(int N, double m, double amplitude, double harmonic) {
  if (!BoundFits(amplitude, 2, true))
    return amplitude > 1 ? DisplayFit::amplitudeTooLarge : DisplayFit::amplitudeTooSmall;
  double velocity = VelocityBoundOf(amplitude, harmonic);
  if (!BoundFits(velocity, 2, true))
    return velocity > 1 ? DisplayFit::harmonicTooSmall : DisplayFit::harmonicTooLarge;
  double energy = EnergyBoundOf(N, m, amplitude, harmonic);
  if (!BoundFits(energy, 1, false))
    return energy > 1 ? DisplayFit::energiesTooLarge : DisplayFit::energiesTooSmall;
  return DisplayFit::fits;
}

void DefineRunLayout() {
  const RunLayout first;
  const double l = SeparationBound();

  DefineViewport(leftGraphViewport, 0.1, 0.45, 0.5, 0.9);
  DefineViewport(rightGraphViewport, 0.55, 0.9, 0.5, 0.9);
  DefineScale(xGraphScale, 0, 200, -l, l);
  NameGraph(xGraphScale);

  DefineViewport(cartoonViewport, 0.1, 0.95, 0.1, 0.4);
  RoundBound(model.amplitude, model.yScaleTop, runLayout.yTicSpacing, 2, 2.0, first.yTicSpacing);
  model.yScaleBottom = -model.yScaleTop;
  DefineScale(cartoonScale, 0, stringLength, model.yScaleBottom, model.yScaleTop);
  NameGraph(cartoonScale);
  DefineScale(yGraphScale, 0, 200, model.yScaleBottom, model.yScaleTop);
  NameGraph(yGraphScale);
  DefineScale(vxGraphScale, 0, 200, -l, l);
  NameGraph(vxGraphScale);

  RoundBound(VelocityBoundOf(model.amplitude, model.harmonic), runLayout.velocityBound,
             runLayout.vyTicSpacing, 2, first.velocityBound, first.vyTicSpacing);
  DefineScale(vyGraphScale, 0, 200, -runLayout.velocityBound, runLayout.velocityBound);
  NameGraph(vyGraphScale);
  DefineScale(phaseAcrossScale, model.yScaleBottom, model.yScaleTop, -runLayout.velocityBound,
              runLayout.velocityBound);
  NameGraph(phaseAcrossScale);
  DefineScale(phaseAlongScale, -l, l, -l, l);
  NameGraph(phaseAlongScale);
  // Their ranges are set as they are drawn.
  for (int entry : {modeScale, energyTimeScale, driftTimeScale}) NameGraph(entry);

  DefineViewport(energyViewport, 0.1, 0.95, 0.5, 0.9);
  // The energy display's height is the bound itself, so its spacing is not doubled.
  RoundBound(EnergyBoundOf(model.N, model.m, model.amplitude, model.harmonic),
             runLayout.energyBound,
             runLayout.energyTicSpacing, 1, first.energyBound, first.energyTicSpacing);
  DefineScale(energyScale, 0, stringLength, 0, runLayout.energyBound);
  NameGraph(energyScale);
}
