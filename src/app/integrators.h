// The spring forces on the moving masses and the four methods that advance the string by dt,
// with what each method does to a mode of the string: how fast it turns, whether it grows.
// The steps write x, y, vx and vy of masses 1 to N only; the fixed ends are read, never
// changed.
#pragma once

#include <cstdint>

// Fills fx[i] and fy[i] for i = 1 to N from positions 0 to N+1; entries 0 and N+1 of fx and
// fy are left as they are. A spring of zero length exerts no force, since its direction is
// undefined.
void SpringForces(const double x[], const double y[], double fx[], double fy[]);

void EulerStep();       // method 1: velocities first, then positions with the new velocities
void HalfStep();        // method 2: the midpoint method
void VerletStep();      // method 3: velocity Verlet
void RungeKuttaStep();  // method 4: the classic fourth-order Runge-Kutta method
void Step();            // by model.method; any other code does nothing

// Every method damps each mass's velocity by -gamma v in x and y, and moves a driven left end
// as y_0(t) = A sin(2 pi f t), x_0 fixed, its velocity the derivative. A step runs from
// model.time - dt to model.time: the clock advances before the step. With gamma 0 and A or
// f 0 every step gives the numbers it gave before either existed.
bool EndIsDriven();  // A and f both other than 0
double DrivenEndY(double t);   // mm
double DrivenEndVy(double t);  // mm/s

// A mode of angular frequency omega, stepped by dt with h = omega dt, turns by an angle
// theta and grows by a factor G a step: the amplification factor of the method on that mode.
// The linear string's modes are independent, so these hold for each of them exactly.
//
// The stability limit is the largest h for which no mode grows: 2 for Euler and Verlet,
// 2 sqrt(2) for Runge-Kutta; 0 for the half step, which grows at every h above 0, and for a
// code that names no method.
double StabilityLimit(int16_t method);
// theta / dt, the angular frequency the method gives the mode as its steps show it, theta
// being at most half a turn: (2/dt) asin(h/2) for Euler and Verlet, which is not a number past
// their limit, where the mode grows instead of turning. omega itself when dt is 0.
double MethodFrequency(int16_t method, double omega, double dt);
// |G|: 1 for Euler and Verlet up to their limit, sqrt(1 + h^4/4) for the half step,
// sqrt(1 - h^6/72 + h^8/576) for Runge-Kutta.
double MethodGrowth(int16_t method, double omega, double dt);

// The steps exist in a plain form and a wider one, for processors that have AVX2 and for the
// page's SIMD128; both give the same numbers to the last bit. The widest this processor runs
// is chosen once, as the program starts; tests and benchmarks switch.
bool WideStepsAvailable();
extern bool wideSteps;

// With a rest length of 0 every spring's factor (1 - L0/length) is exactly 1, so the steps
// skip its square root and quotient, with the same numbers. Always on; tests and benchmarks
// switch it off to compare.
extern bool zeroRestShortcut;
