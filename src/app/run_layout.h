// Where the parts of the run display lie on the screen and which world ranges they show: its
// viewports and scales, the vertical tic spacings, and the names and units of each graph.
// Fixed whenever the string's data are set; read by every part of the run display and by the
// coordinate tool.
#pragma once

#include <string>

// The run display's viewports. The energy display takes the place of both time graphs.
constexpr int leftGraphViewport = 1;  // the time graph of the first traced mass
constexpr int rightGraphViewport = 2;
constexpr int cartoonViewport = 5;
constexpr int energyViewport = 6;

// Its scales, each named in graphNames and graphUnits under its own number: one for each
// quantity a time graph traces (in samples across), the cartoon's and the energy display's.
// The time graphs' axes are drawn through timeAxisScale, their scale with seconds across.
// The phase plots take their ranges from the graphs of place and velocity; the normal-mode
// display's decades follow the energy at the start, the energy's and the drift's graphs the
// values of the sweep, each set when its display is drawn.
constexpr int xGraphScale = 1;
constexpr int yGraphScale = 2;
constexpr int vxGraphScale = 3;
constexpr int vyGraphScale = 4;
constexpr int cartoonScale = 5;
constexpr int energyScale = 6;
constexpr int timeAxisScale = 7;
constexpr int phaseAcrossScale = 8;  // vy against y
constexpr int phaseAlongScale = 9;   // vx against x from rest
constexpr int modeScale = 10;        // mode numbers across, decades of energy up
constexpr int energyTimeScale = 11;
constexpr int driftTimeScale = 12;
constexpr int graphTableSize = 13;  // named entries 1 to 12 but 7; entry 0 is unused

struct GraphNames {
  std::string xName;
  std::string yName;
};

struct GraphUnits {
  std::string xUnit;
  std::string yUnit;
};

// yScaleTop and yScaleBottom, which the cartoon and the y time graph share, live in the
// StringModel.
struct RunLayout {
  double yTicSpacing = 1;    // cartoon and y time graph, mm
  double velocityBound = 1;  // vy time graph spans -velocityBound to velocityBound, mm/s
  double vyTicSpacing = 0.4;
  double energyBound = 0.05;  // energy display spans 0 to energyBound, microjoules
  double energyTicSpacing = 0.01;
  GraphNames graphNames[graphTableSize];
  GraphUnits graphUnits[graphTableSize];
};

extern RunLayout runLayout;

// Reads N, m, l, amplitude and harmonic of the model; writes the viewports, scales 1 to 6
// and the phase plots' above, yScaleTop and yScaleBottom of the model and runLayout. The energy scale is current
// after it. It never ends the program: a bound whose formula gives no positive finite value
// (amplitude, harmonic or m not above 0, N below 1) keeps the bound and tic spacing in force,
// or takes those of the data screen's first values when it never had a sound one; an l not
// above 0 keeps the x and vx graphs' range.
void DefineRunLayout();

// The formulas of the vy graph's and the energy display's bounds, before rounding.
double VelocityBoundOf(double amplitude, double harmonic);
double EnergyBoundOf(int N, double m, double amplitude, double harmonic);

// Whether the run display can show a string of these values (all positive, N at least 1):
// the bounds of the cartoon, the vy graph and the energy display, their tic spacings and
// ranges finite and positive, with at most a hundred tics. Otherwise the first bound that
// fails, in that order, and which way.
enum class DisplayFit {
  fits,
  amplitudeTooLarge,
  amplitudeTooSmall,
  harmonicTooSmall,  // the vy bound, amplitude over harmonic, overflows
  harmonicTooLarge,
  energiesTooLarge,
  energiesTooSmall,
};
DisplayFit CheckDisplayFit(int N, double m, double amplitude, double harmonic);

// Rounds v up to the next 2, 5 or 10 times a power of ten and returns a tic spacing for it
// (v/4 for a bound of 2, v/5 for 5 and 10): 1.5 gives 2 and 0.5, exactly 2 gives 5 and 1,
// exactly 10 gives 20 and 5; but a power of ten of 1 or less is kept: 1 gives 1 and 0.2. A v
// that is not positive and finite is left as it is and gives 0, which draws no tics.
double NiceBound(double& v);
