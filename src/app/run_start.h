// The program's start-up values: for the program's own start and for what starts a run
// outside a session (the frame benchmark, the tests of the run loop).
#pragma once

// The values the program starts up with: the sample axis, the viewport colour and the
// string's defaults, the string in its first harmonic.
void StartUpValues();
