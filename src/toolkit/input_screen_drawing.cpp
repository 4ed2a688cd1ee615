/*
 * Draws the items of an input screen by turning grid columns and rows, counted from 1, into
 * pixels. DrawInputScreen makes the screen colours current and passes each item to DrawItem, which
 * picks colours by kind and combines a filled box, text or a round button. The colours travel
 * through the shared settings, so they must be set before an item is drawn. The editing loop calls
 * DrawItem as well, to redraw single cells.
 */
#include "toolkit/input_screen_drawing.h"

#include <algorithm>

#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"

void CellOrigin(int col, int row, int& x, int& y) {
  // With charWidth 8, column 1 starts at 0.4 * 8 = 3.2 pixels before rounding, and each further
  // column adds 8.
  x = Round((col - 0.6) * settings.charWidth);
  y = Round((row - 0.6) * settings.rowHeight);
}

void CellText(int col, int row, const std::string& text) {
  int x = 0, y = 0;
  CellOrigin(col, row, x, y);
  OutTextXY(x, y, text);
}

void FieldBox(int col, int row, int width, int colour) {
  int x = 0, y = 0;
  CellOrigin(col, row, x, y);
  int left = x - Round(0.1 * settings.charWidth);
  int t = y - Round(0.5 * settings.rowHeight) + 2;
  int right = left + width * settings.charWidth;
  // The box covers t + 1 to t + rowHeight, so the box of the next row starts one pixel below it
  // and does not overlap. The first point is repeated to close the outline.
  const PointType outline[5] = {{left, t + 1},
                                {left, t + settings.rowHeight},
                                {right, t + settings.rowHeight},
                                {right, t + 1},
                                {left, t + 1}};
  SetColor(colour);
  SetFillStyle(solidFill, colour);
  DrawPoly(5, outline);
  FillPoly(5, outline);
}

void DrawOptionButton(int col, int row, bool selected) {
  int xAsp = 0, yAsp = 0;
  GetAspectRatio(xAsp, yAsp);
  SetColor(settings.textColor);
  int cx = Round((col - 0.5) * settings.charWidth);
  int cy = Round((row - 0.3) * settings.rowHeight);
  int widen = Round(static_cast<double>(yAsp) / xAsp);
  // The radius is cut to a whole number: a rowHeight of 14 gives 5 for the disc and 2 for the dot.
  // The horizontal radius is that times widen, to allow for pixels that are not square.
  int ry = static_cast<int>(settings.rowHeight * 0.8 / 2);
  SetFillStyle(solidFill, settings.fieldBackColor);
  HideMouse();
  FillEllipse(cx, cy, ry * widen, ry);
  ShowMouse();
  if (selected) {
    ry = static_cast<int>(settings.rowHeight * 0.4 / 2);
    SetFillStyle(solidFill, settings.textColor);
    HideMouse();
    FillEllipse(cx, cy, ry * widen, ry);
    ShowMouse();
  }
}

void DrawItem(int16_t col, int16_t row, int16_t kind, const std::string& text) {
  int width = static_cast<int>(text.size());
  switch (kind) {
    case Label:
      FieldBox(col, row, width, settings.backColor);
      SetColor(settings.textColor);
      CellText(col, row, text);
      break;
    case TextField:
    case NumberField:
      FieldBox(col, row, width, settings.fieldBackColor);
      SetColor(settings.fieldTextColor);
      CellText(col, row, text);
      break;
    case OptionButton:
      DrawOptionButton(col, row, text == "T");
      // A text other than "T" or "F", an empty one included, shows as an unselected button with an
      // X over it.
      if (text != "T" && text != "F") {
        SetColor(settings.textColor);
        CellText(col, row, "X");
      }
      break;
    case TextFieldCursor:
    case NumberFieldCursor:
      // The cursor is the field's own colours exchanged.
      FieldBox(col, row, width, settings.fieldTextColor);
      SetColor(settings.fieldBackColor);
      CellText(col, row, text);
      break;
    case OptionButtonCursor: {
      // DrawOptionButton takes its fill from settings, so the cursor colour is lent to
      // fieldBackColor for the one call and must be put back, or later fields would be drawn in
      // it.
      int16_t fill = settings.fieldBackColor;
      settings.fieldBackColor = settings.optionColor;
      DrawOptionButton(col, row, text == "T");
      settings.fieldBackColor = fill;
      break;
    }
    case PlainText:
      SetColor(settings.textColor);
      CellText(col, row, text);
      break;
    default:
      break;
  }
  SetColor(settings.textColor);
}

void DrawInputScreen(const InputScreen& screen) {
  ClearInputPort();
  settings.textColor = settings.screenTextColor;
  settings.backColor = settings.screenBackColor;
  settings.fieldTextColor = settings.screenFieldTextColor;
  settings.fieldBackColor = settings.screenFieldBackColor;
  // The clamp keeps a wrong count in the header from indexing past the array.
  int n = std::clamp<int>(screen[0].row, 0, inputScreenCapacity);
  for (int i = 1; i <= n; ++i)
    DrawItem(screen[i].col, screen[i].row, screen[i].kind, screen[i].text);
}
