// The screen opened for the toolkit: graphics started with the toolkit's way of telling the
// user installed beneath it, and the mouse driver reset.
#pragma once

// OpenGraphics, with graphics' reports going to the message line and waiting for a whole key;
// then MouseReset. When the graphics library does not start, reports it on the text screen,
// waits for a key and ends the program with exit code 0.
void OpenToolkit();
