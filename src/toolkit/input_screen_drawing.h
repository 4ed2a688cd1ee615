// Drawing input screens inside the InputPort on the text grid of charWidth by rowHeight
// pixels, with the colours of the toolkit's settings.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/input_screens.h"

// Clears the InputPort, copies the screen colours into the current colours (they stay so
// afterwards) and draws items 1 to n.
void DrawInputScreen(const InputScreen& screen);

// One item, or one cell of a field, by kind 0 to 7; other kinds draw nothing. The drawing
// colour is textColor afterwards.
void DrawItem(int16_t col, int16_t row, int16_t kind, const std::string& text);

// Pixel origin of a grid cell, relative to the top-left corner of the InputPort.
void CellOrigin(int col, int row, int& x, int& y);

// The parts DrawItem is made of.
void CellText(int col, int row, const std::string& text);
void FieldBox(int col, int row, int width, int colour);
// A disc of fieldBackColor rimmed in textColor, with a textColor dot when selected.
void DrawOptionButton(int col, int row, bool selected);
