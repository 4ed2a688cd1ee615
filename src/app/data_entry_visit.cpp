/*
 * Runs one visit to an entry screen and gathers refusals in a string that the caller owns. A
 * reading fills that string, and the next visit shows it in place of the prompt.
 */
#include "app/data_entry_visit.h"

#include "graphics/graphics_startup.h"
#include "toolkit/input_screen_editing.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"

bool VisitDataEntryScreen(InputScreen& screen, const std::string& refusal, const char* prompt) {
  ClearScreen();
  // The top band holds the message line and the date.
  DefineInputPort(0, 1, 0, 0.92);
  PutMessage(refusal.empty() ? prompt : refusal);
  ShowDate();
  RunInputScreen(screen);
  return !EscapePressed(screen);
}

void RefuseEntry(const std::string& message, std::string& refusal) {
  PutMessage(message);
  Beep();
  // The caller must empty the string before a new reading, or a text left from the last visit
  // would hide the new one.
  if (refusal.empty()) refusal = message;
}

bool ReadEntry(const InputScreen& screen, int16_t field, double& value, std::string& refusal) {
  FieldReading reading;
  value = FieldValue(screen, field, reading);
  if (reading != FieldReading::outOfRange) return true;
  // Reported and beeped by the toolkit already.
  if (refusal.empty()) refusal = messageLine.text;
  return false;
}
