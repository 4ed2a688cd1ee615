#include "toolkit/menu_bar.h"

#include <algorithm>

#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

constexpr int noFirstCharacter = -1;  // an empty item text, which no key matches

static int ItemCount(const Menu& menu) { return std::clamp<int>(menu.count, 0, menuCapacity); }

static int ItemCentre(int i) { return 90 * i - 50; }

constexpr int buttonHalfHeight = 8;

// The buttons stand on the top band's last row.
static int MenuRow() { return TopBand().bottom - buttonHalfHeight; }

// Only the letters a to z have upper-case forms, as on the PC.
static int UpperCase(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// With handPresses, a press of the mouse below the band and the two rows under it ends the
// wait at once, the menu left standing, and true is returned with the place of the press.
static bool SelectOrPress(Menu& menu, bool handPresses, int& pressX, int& pressY) {
  bool buttonDown = false;  // a press seen, its release not yet
  if (settings.mousePresent) ShowMouse();
  SetTextStyle(settings.menuFont, horizDir, settings.menuCharSize);
  int count = ItemCount(menu);
  int firstCharacters[menuCapacity + 1] = {};
  for (int i = 1; i <= count; ++i)
    firstCharacters[i] = menu.items[i].empty()
                             ? noFirstCharacter
                             : static_cast<unsigned char>(menu.items[i][0]);

  bool chosen = false;
  while (!chosen) {
    if (menu.choice > menu.count) menu.choice = 1;
    if (menu.choice < 1) menu.choice = menu.count;
    DrawMenu(menu);

    bool keyEvent = false;
    bool clickEvent = false;
    int mx = 0, my = 0;
    while (!keyEvent && !clickEvent) {
      keyEvent = KeyPressed();
      if (settings.mousePresent) {
        int buttons = 0;
        GetMouse(mx, my, buttons);
        if (buttons != 0 && !buttonDown && handPresses && my >= TopBand().bottom + 2) {
          pressX = mx;
          pressY = my;
          return true;
        }
        if (buttons != 0) {
          buttonDown = true;
        } else if (buttonDown) {
          clickEvent = true;
          buttonDown = false;
        }
      }
    }

    if (clickEvent) {
      // A click wins over a waiting key, which is read on a later pass.
      // On the band, or on the two rows just below it.
      if (my < TopBand().bottom + 2) {
        for (int i = 1; i <= count; ++i) {
          int halfWidth = 5 * settings.charWidth;
          if (ItemCentre(i) - halfWidth < mx && mx < ItemCentre(i) + halfWidth) {
            menu.choice = i;
            DrawMenu(menu);
            chosen = true;
          }
        }
      }
      continue;
    }

    int c = ReadKey();
    if (c == 0) {
      int s = ReadKey();
      ++menu.choice;
      if (s == scanLeft || s == scanUp) menu.choice -= 2;
      if (s == scanF1) {
        ShowBanner();
        --menu.choice;
      }
      continue;
    }
    if (c == keySpace) c = 0;
    c = UpperCase(c);
    for (int i = 1; i <= count; ++i) {
      if (c == firstCharacters[i]) {
        menu.choice = i;
        c = keyEnter;
        DrawMenu(menu);
      }
    }
    if (c < keyEnter) ++menu.choice;
    if (c == keyEnter) chosen = true;
  }

  if (settings.mousePresent) HideMouse();
  SetFillStyle(solidFill, settings.eraseColor);
  SetColor(settings.eraseColor);
  Bar3D(0, 0, GetMaxX(), TopBand().bottom, 3, true);
  SetColor(settings.menuTextColor);
  messageLine.text = "";
  return false;
}

void MenuSelect(Menu& menu) {
  int x = 0, y = 0;
  SelectOrPress(menu, false, x, y);
}

bool MenuSelectOrPress(Menu& menu, int& x, int& y) { return SelectOrPress(menu, true, x, y); }

void DrawMenu(const Menu& menu) {
  FullScreen();
  if (settings.mousePresent) HideMouse();
  ShowDate();
  for (int i = 1; i <= ItemCount(menu); ++i)
    MenuButton(ItemCentre(i), MenuRow(), i == menu.choice ? 1 : 0, menu.items[i]);
  if (settings.mousePresent) ShowMouse();
  messageLine.text = "";
}

void MenuButton(int x, int y, int highlighted, const std::string& text) {
  std::string label = text.substr(0, menuTextLength);
  int fill = highlighted == 1 ? settings.menuTextColor : settings.menuBarColor;
  int ink = highlighted == 1 ? settings.menuBarColor : settings.menuTextColor;
  int halfWidth = 5 * settings.charWidth;
  RaisedBar(x - halfWidth, y - buttonHalfHeight, x + halfWidth, y + buttonHalfHeight,
            settings.menuTextColor, fill);
  SetTextStyle(settings.menuFont, horizDir, settings.menuCharSize);
  SetColor(ink);
  SetTextJustify(centerText, centerText);
  OutTextXY(x, y, label);
  SetTextJustify(leftText, topText);
}

void RaisedBar(int x1, int y1, int x2, int y2, int frameColor, int fillColor) {
  SetFillStyle(solidFill, fillColor);
  SetColor(frameColor);
  Bar3D(x1, y1, x2, y2, 3, true);
  SetColor(settings.menuTextColor);
}

void ShowDate() { MenuButton(GetMaxX() - 60, MenuRow(), 0, DateText()); }

std::string DateText() {
  int year = 0, month = 0, day = 0;
  SystemDate(year, month, day);
  return DateText(year, month, day);
}

std::string DateText(int year, int month, int day) {
  // The third and fourth characters of the year: its last two digits for years 1000 to 9999.
  std::string yearText = std::to_string(year);
  std::string shortYear = yearText.size() > 2 ? yearText.substr(2, 2) : "";
  std::string text = std::to_string(month) + "/" + std::to_string(day) + "/" + shortYear;
  return text.substr(0, menuTextLength);
}

void ShowBanner() {
  PutMessage("VARNIK ver 6.01 (graphics and input-screen toolkit)");
  WaitKey();
  PutMessage("");
}
