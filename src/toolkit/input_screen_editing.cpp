/*
 * Runs the keyboard and mouse editing of an input screen. RunInputScreen draws it and then
 * alternates between EditField, which changes one field's text in place and reports a
 * one-character outcome, and the step functions, which turn that outcome into the next field.
 * EditField waits in WaitBlinking for each key or click, and a click can change the current field
 * through the reference it was given. Item texts must keep their length while edited, because that
 * length is the field's width on screen. The header entry receives the result only at the end.
 */
#include "toolkit/input_screen_editing.h"

#include <algorithm>

#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/input_screen_drawing.h"
#include "toolkit/keyboard_mouse.h"

static int ItemCount(const InputScreen& screen) {
  return std::clamp<int>(screen[0].row, 0, inputScreenCapacity);
}

static bool IsField(const ScreenItem& item) {
  return item.kind == TextField || item.kind == NumberField || item.kind == OptionButton;
}

// Written by the counting rounds that stand in for a mouse read, so they are not optimised away.
static volatile int blinkSink = 0;

// Relies on character order: the digits and punctuation used for leaving keys sort up to '@',
// while the letters that keep the loop running sort after it. A new outcome must be chosen to fall
// on the right side.
bool IsLeavingOutcome(char outcome) { return outcome <= '@'; }

std::string LeavingKeyName(char outcome) {
  switch (outcome) {
    case '.': return "return";
    case '?': return "escape";
    case '0': return "F10";
    case '<': return "PgUp";
    case '>': return "PgDn";
    case '/': return "Home";
    case '!': return "End";
    default:
      if (outcome >= '1' && outcome <= '9') return std::string("F") + outcome;
      return "";
  }
}

void WaitBlinking(int16_t col, int16_t row, int16_t kind, const std::string& cellText,
                  InputEvent& event) {
  event = InputEvent::none;
  bool shown = false;
  bool pressed = false;
  int count = 0;
  if (settings.mousePresent) ShowMouse();
  do {
    // The count of rounds, not a clock, sets the blinking pace. It starts again at 0 after each
    // change of the cell.
    ++count;
    if (KeyPressed()) event = InputEvent::key;
    if (settings.mousePresent) {
      int x = 0, y = 0, buttons = 0;
      GetMouse(x, y, buttons);
      if (buttons != 0) pressed = true;
      // A click counts only on release, so one press cannot be reported several times while the
      // button is held. If a key arrives in the same round, the click wins and the key stays
      // waiting for a later call.
      if (pressed && buttons == 0) {
        event = InputEvent::click;
        pressed = false;
      }
    } else {
      // Stands in for the time a mouse read takes, so that the blinking keeps its pace.
      for (int round = 0; round < 40; ++round) blinkSink = round;
    }
    if (event == InputEvent::none && count > settings.blinkPeriod) {
      if (settings.mousePresent) HideMouse();
      // Adding 3 turns a field kind into its cursor kind, so only kinds 1 to 3 may be passed in.
      // The pointer is hidden while the cell is redrawn beneath it.
      DrawItem(col, row, shown ? kind : static_cast<int16_t>(kind + 3), cellText);
      shown = !shown;
      if (settings.mousePresent) ShowMouse();
      count = 0;
    }
  } while (event == InputEvent::none);
  if (settings.mousePresent) HideMouse();
  DrawItem(col, row, kind, cellText);
}

void MouseCell(const InputScreen& screen, int16_t& field, int16_t& position, bool& hit) {
  int mx = 0, my = 0, buttons = 0;
  GetMouse(mx, my, buttons);
  // Pixels become cells counted from 1: with charWidth 8, a point 20 pixels into the port is in
  // column 20 / 8 + 1 = 3.
  int c = (mx - inputPortRect.left) / settings.charWidth + 1;
  int r = (my - inputPortRect.top - 2) / settings.rowHeight + 1;
  hit = false;
  int n = ItemCount(screen);
  for (int i = 1; i <= n; ++i) {
    const ScreenItem& item = screen[i];
    int width = static_cast<int>(item.text.size());
    // The search does not stop at a hit, so where fields overlap the last one is taken. In a field
    // starting at column 3, a click in column 5 gives position 3.
    if (IsField(item) && item.row == r && item.col <= c && c < item.col + width) {
      hit = true;
      field = static_cast<int16_t>(i);
      position = static_cast<int16_t>(c - item.col + 1);
    }
  }
}

// The outcome of an extended key, or 0 for the keys that stay in the field.
static char ExtendedKeyOutcome(int scan) {
  switch (scan) {
    case scanUp: return 'U';
    case scanDown: return 'D';
    case scanRight:
    case scanLeft:
    case scanIns:
    case scanDel: return 0;
    case scanPgUp: return '<';
    case scanPgDn: return '>';
    case scanHome: return '/';
    case scanEnd: return '!';
    default:
      // F10 is tested apart because '1' + 9 would be ':' and not a digit. Extended keys without a
      // meaning of their own go back one field.
      if (scan == scanF10) return '0';
      if (scan >= scanF1 && scan < scanF10) return static_cast<char>('1' + scan - scanF1);
      return 'B';
  }
}

void EditField(InputScreen& screen, int16_t& field, char& outcome) {
  if (field < 1 || field > inputScreenCapacity) return;
  int16_t position = 1;
  for (;;) {
    ScreenItem* item = &screen[field];
    // Running past the last character ends the field with the outcome as it stands: 'n' from
    // RunInputScreen moves on, 'S' after a clicked button stays. A field with empty text returns
    // here at once.
    if (position > static_cast<int>(item->text.size())) return;
    InputEvent event = InputEvent::none;
    WaitBlinking(static_cast<int16_t>(item->col + position - 1), item->row, item->kind,
                 item->text.substr(position - 1, 1), event);
    if (event == InputEvent::click) {
      bool hit = false;
      MouseCell(screen, field, position, hit);
      // MouseCell may have changed field, so item must be fetched again before it is used.
      item = &screen[field];
      if (hit && item->kind == OptionButton) {
        // The button's text is one character long, so moving past it makes the next round return
        // with 'S'.
        ++position;
        outcome = 'S';
        item->text = item->text == "T" ? "F" : "T";
        DrawItem(item->col, item->row, OptionButton, item->text);
      }
      continue;
    }
    int ch = ReadKey();
    if (ch >= 32 && ch <= 125) {
      // Any printable key flips an option button, whatever character it is.
      if (item->kind == OptionButton) ch = item->text == "T" ? 'F' : 'T';
      std::string cell(1, static_cast<char>(ch));
      DrawItem(static_cast<int16_t>(item->col + position - 1), item->row, item->kind, cell);
      item->text[position - 1] = static_cast<char>(ch);
      ++position;
    } else if (ch == keyTab) {
      return;
    } else if (ch == keyEnter) {
      outcome = '.';
      return;
    } else if (ch == keyEsc) {
      outcome = '?';
      return;
    } else if (ch == keyBackspace) {
      --position;
      if (position < 1) {
        outcome = 'B';
        return;
      }
      // The blank added at the end keeps the width: with the cursor on the C of "ABC", the text
      // becomes "AC " and the cursor stands on the C again.
      item->text.erase(position - 1, 1);
      item->text += ' ';
      DrawItem(item->col, item->row, TextField, item->text);
      outcome = 'n';
    } else if (ch == 0) {
      int scan = ReadKey();
      char leave = ExtendedKeyOutcome(scan);
      if (leave != 0) {
        outcome = leave;
        return;
      }
      if (scan == scanRight) {
        ++position;
      } else if (scan == scanLeft) {
        --position;
        if (position < 1) {
          outcome = 'B';
          return;
        }
      } else {
        // Ins and Del keep the field's width: a blank comes in as a character goes out.
        if (scan == scanIns) {
          // The last character is dropped to make room: Ins on the B of "ABCD" gives "A BC".
          item->text.pop_back();
          item->text.insert(position - 1, 1, ' ');
        } else {
          item->text.erase(position - 1, 1);
          item->text += ' ';
        }
        DrawItem(item->col, item->row, TextField, item->text);
        outcome = 'n';
      }
    }
  }
}

// Steps that find no field at all leave current as it was.
static void StepField(const InputScreen& screen, int16_t& current, int step) {
  // At most n steps are tried, enough to go round once and come back to the starting field when it
  // is the only one. Starting from 0, a forward step finds the first field.
  int n = ItemCount(screen);
  int i = current;
  for (int tries = 0; tries < n; ++tries) {
    i += step;
    if (i > n) i = 1;
    if (i < 1) i = n;
    if (IsField(screen[i])) {
      current = static_cast<int16_t>(i);
      return;
    }
  }
}

void NextField(const InputScreen& screen, int16_t& current) { StepField(screen, current, 1); }

void PreviousField(const InputScreen& screen, int16_t& current) {
  StepField(screen, current, -1);
}

// With every field on one row the search comes round to where it started and stays there.
static void StepRow(const InputScreen& screen, int16_t& current, int step) {
  int16_t start = current;
  int16_t r = screen[current].row;
  // Since fields follow definition order, going down reaches the first field of the next row that
  // has any, and going up the last field of the previous one.
  do {
    StepField(screen, current, step);
  } while (screen[current].row == r && current != start);
}

void NextRowField(const InputScreen& screen, int16_t& current) { StepRow(screen, current, 1); }

void PreviousRowField(const InputScreen& screen, int16_t& current) {
  StepRow(screen, current, -1);
}

// RunInputScreen depends on this check: if every field were empty, EditField would return at once
// each time and the loop would never read a key.
static bool HasFieldWithText(const InputScreen& screen) {
  int n = ItemCount(screen);
  for (int i = 1; i <= n; ++i)
    if (IsField(screen[i]) && !screen[i].text.empty()) return true;
  return false;
}

// Without a field to put the cursor in, the screen is only shown until a key is pressed.
static void WaitLeavingKey(InputScreen& screen) {
  ShowMouse();
  int ch = ReadKey();
  // An extended key sends 0 and then a scan code; the second must be taken too, or the next reader
  // would see it as a key of its own.
  if (ch == 0) ReadKey();
  HideMouse();
  screen[0].text = ch == keyEsc ? "escape" : "return";
  screen[0].kind = 0;
}

void RunInputScreen(InputScreen& screen) {
  int16_t current = 0;
  SetTextScreenColors();
  DrawInputScreen(screen);
  if (!HasFieldWithText(screen)) {
    WaitLeavingKey(screen);
    return;
  }
  NextField(screen, current);
  char outcome = 'n';
  do {
    outcome = 'n';
    EditField(screen, current, outcome);
    switch (outcome) {
      case 'B': PreviousField(screen, current); break;
      case 'U': PreviousRowField(screen, current); break;
      case 'D': NextRowField(screen, current); break;
      case 'S': break;
      default: NextField(screen, current); break;
    }
  } while (!IsLeavingOutcome(outcome));
  screen[0].text = LeavingKeyName(outcome);
  // Leaving outcomes also pass through the default case above, which steps forward. This step back
  // returns to the field where the key was pressed, before its number is stored.
  PreviousField(screen, current);
  screen[0].kind = current;
}
