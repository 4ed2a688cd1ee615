// The spring forces on the moving masses and the two methods that advance the string by dt.
// They write x, y, vx and vy of masses 1 to N only; the fixed ends are read, never changed.
#pragma once

// Fills fx[i] and fy[i] for i = 1 to N from positions 0 to N+1; entries 0 and N+1 of fx and
// fy are left as they are. A spring of zero length exerts no force, since its direction is
// undefined.
void SpringForces(const double x[], const double y[], double fx[], double fy[]);

void EulerStep();  // method 1: velocities first, then positions with the new velocities
void HalfStep();   // method 2: the midpoint method
void Step();       // by model.method; any code but 1 and 2 does nothing

// The steps exist in a plain form and, on processors that have AVX2, a wider one; both give
// the same numbers to the last bit. The wider one runs wherever it can; tests switch.
bool WideStepsAvailable();
extern bool wideSteps;
