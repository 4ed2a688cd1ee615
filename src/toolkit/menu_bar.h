// The menu bar in the top band: a row of item boxes chosen by mouse, first letter or arrows
// and Enter, with the date box at its right end; and the toolkit's banner.
#pragma once

#include <cstdint>
#include <string>

constexpr int menuCapacity = 10;
constexpr int menuTextLength = 10;

struct Menu {
  int16_t choice;
  int16_t count;
  std::string items[menuCapacity + 1];  // 1 to count
};

void MenuSelect(Menu& menu);
// MenuSelect, but a press of the mouse below the band hands the wait back: true, with the
// press's place in whole-screen pixels, the menu still drawn and its choice as it was; the
// caller sees the press through and calls again. False when an item was chosen.
bool MenuSelectOrPress(Menu& menu, int& x, int& y);
void DrawMenu(const Menu& menu);
void MenuButton(int x, int y, int highlighted, const std::string& text);
void RaisedBar(int x1, int y1, int x2, int y2, int frameColor, int fillColor);
void ShowDate();
std::string DateText();  // today, as DateText(year, month, day)
std::string DateText(int year, int month, int day);  // 3 February 1995 gives 2/3/95
void ShowBanner();
