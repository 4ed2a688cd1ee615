// The program's parts started as the program starts them, for what runs them outside a
// session: the tests, and the benchmarks of the run display.
#pragma once

// The toolkit opened (OpenToolkit) from its initial values on a graphics screen already
// started: its settings with the program's driver and mode, the viewport and scale tables all
// zeros.
void OpenToolkitAfresh();

// The string as the model holds it, in its starting shape with the run layout for its N; the
// run screen drawn and both pages ready as an animation begins (page 1 on show, page 0
// drawing).
void StartRunDisplay();
