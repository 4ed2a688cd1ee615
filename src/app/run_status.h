// What a run shows beside its displays when asked for: a status line of the energy's drift
// and the method's stability, and the exact string in the cartoon; the keys that ask for them;
// and the warning, when data or options are accepted, that the time step is at or past the
// method's stability limit.
#pragma once

#include <string>

// Both off when the program starts, so that the displays are as they have always been; each
// stays as its key last left it.
struct RunExtras {
  bool statusLine = false;
  bool exactString = false;
};
extern RunExtras runExtras;

constexpr int statusLineTop = 341;  // the screen's last text row, under the cartoon's title

// The method's name as the options screen offers it; "" for a code that names no method.
std::string MethodName(int method);

// "E/E0-1 = +1.234E-05   omega_max*dt = 0.245, limit 2.000   Euler".
std::string StatusLineText();
// The status line, its row blanked first, on the drawing page.
void DrawStatusLine();

// "" while omega_max dt stays below the method's stability limit, and for the half step,
// whose help says that no time step keeps it stable.
std::string StabilityWarning();
// The warning, if there is one, on the message line until a key is pressed; the values stay.
void WarnIfUnstable();

// Whether the data in force have an exact motion: linear springs and a stable straight
// string. Why not, when they have none; "" when they have.
bool ExactStringExists();
std::string NoExactStringReason();
// The exact motion from the last start at the clock's time, in the cartoon, dimmer than the
// computed string, which is drawn over it.
void DrawExactString();

// A code read during a run: true, and acted on, when it is one of the run's own keys. The
// code after a 0 is the scan code of a function or cursor key, never one of them.
bool TakeRunKey(int code);
// The extras of one frame: the exact string before the cartoon, the status line after the
// upper panel.
void DrawExtrasUnderCartoon();
void DrawExtrasOverPanels();
