// Runs the string on the screen: an animation on two display pages until Esc, or one frame
// on the visible page; and the page switching and screen copy the animation needs.
#pragma once

#include <cstdint>

// A blank (32) for an animation, Esc (27) for one step. A run whose numbers overflow stops at
// its last finite state, says so on the message line and waits for a key; so does every run
// asked for until the string is put into its starting shape again.
void RunAnimation(int startKey);
extern const char* const overflowMessage;

// One frame of a run: displayEvery steps, a sample, the cartoon and the upper panel, and with
// flip the page switch. False, with the model back at its state before the frame and marked
// overflowed, when the steps leave the string's state not finite; nothing is drawn then. A
// flipped frame gives the page turns while it computes long, and stops short, undrawn and
// unsampled, where an Esc came in one (EscapeDuringWork).
bool RunFrame(bool flip);
// Integration steps taken by all frames so far: the work a replay's budget counts.
int64_t IntegrationSteps();

void SetUpRunScreen();  // the static parts of the run display
// The upper panel: the energy display, the two time graphs, the two phase plots or the
// normal-mode display.
void DrawGraphPanel();
// Everything a frame draws: the cartoon, the upper panel, and the extras the run's keys ask
// for.
void DrawRunPicture();

// Whether the visible page shows the run display with its time graphs: they were set up on
// it and no other screen has been begun on the page since (menus, messages and the Values
// tool leave them standing).
bool TimeGraphsOnScreen();
bool PhasePlotsOnScreen();  // the same for the phase plots

// Page 0 is the drawing page and the next FlipPages shows it.
extern bool drawOnPageZero;
// One vertical strip of the screen while it is copied to the other page; held from
// PreparePages to ResetPages.
extern void* stripBuffer;

// The strip for copying the screen through a buffer smaller than `available` bytes: the widest
// of a half, a third, a quarter, ... of the screen's columns whose image fits. A width of 0
// when not even a one-column strip fits.
struct StripChoice {
  int width;      // columns
  unsigned size;  // bytes of the buffer
};
StripChoice ChooseStrip(long available);

// Both pages the same screen with viewport v blank and framed just outside its edges; page 1
// on show, page 0 drawing. Without the memory for the copy, the program ends on the text
// screen with exit code 0.
void PreparePages(int v);
// Shows the page just drawn, draws on the other one and clears its current drawing area.
void FlipPages();
// Back to one page, 0, both drawn and shown; the strip buffer freed.
void ResetPages();
