// Values set by name, as a script's `set` line, the window's --set and the page's address give
// them: each is typed over its field and goes through its screen's own checks, as if that
// screen had been accepted with it. The names are one table in settings_by_name.cpp.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/set_ups.h"

bool IsSettingName(const std::string& name);

// The value (its trailing blanks dropped) over its field, then the screen accepted as it
// stands, its other fields as they are: stored as the screen stores what it accepts, the
// string put into its starting shape. A value the screen would refuse, one wider than its
// field, one that does not read as a number and a name that no screen has are refused: said
// on the message line with a beep, error holds what was said, nothing is stored and the field
// keeps its text.
bool SetByName(const std::string& name, const std::string& valueText, std::string& error);

// ---- Set-ups handed over before the program runs --------------------------------------------
// Kept until the screens are built, then set in the order given.

void QueueSetUp(const std::string& name, const std::string& value);
// The taker of a script's set-ups: every name checked before any is queued, so that a script
// refused for one hands nothing over; false, with why, for a name that no screen has.
bool TakeSetUps(const std::vector<NamedSetUp>& setUps, size_t& refused, std::string& error);
// What kept a set-up from being given (a page's script that cannot be read): said at start as a
// refusal is.
void QueueSetUpNotice(const std::string& text);
// Sets what was queued, in order, and empties the queue: the first refusal or notice, "" when
// there was none.
std::string SetQueuedSetUps();

// ---- The page's address ---------------------------------------------------------------------

// The address's parameters as the page hands them over, decoded by the browser: a line for
// each, its name, a tab and its value (a line without a tab is a name with no value). The
// scripts to play (script=NAME) apart, in order; every other parameter is a set-up, in order,
// a name that no screen has included, so that it is said at start as a refused value is.
struct AddressSetUps {
  std::vector<std::string> scripts;
  std::vector<std::pair<std::string, std::string>> setUps;
};
AddressSetUps ReadAddressSetUps(const std::string& lines);
