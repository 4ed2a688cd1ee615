// The program's start-up values, and a run started as the program starts one: for the
// program's own start and for what runs frames outside a session (the frame benchmark, the
// tests of the run loop).
#pragma once

// The toolkit opened (OpenToolkit) from its initial values on a graphics screen already
// started: its settings with the program's driver and mode, the viewport and scale tables all
// zeros.
void OpenToolkitAfresh();

// The values the program starts up with: the sample axis, the viewport colour and the
// string's defaults, the string in its first harmonic.
void StartUpValues();

// The string as the model holds it, in its starting shape with the run layout for its N; the
// run screen drawn and both pages ready as an animation begins (page 1 on show, page 0
// drawing).
void StartRunDisplay();
