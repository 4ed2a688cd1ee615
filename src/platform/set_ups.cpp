/*
 * Holds one process-wide taker and forwards each non-empty list to it.
 */
#include "platform/set_ups.h"

static SetUpTaker setUpTaker = nullptr;

void SetSetUpTaker(SetUpTaker taker) { setUpTaker = taker; }

bool HandSetUps(const std::vector<NamedSetUp>& setUps, size_t& refused, std::string& error) {
  refused = 0;
  // Tested before the taker, so an empty list succeeds without one.
  if (setUps.empty()) return true;
  if (setUpTaker == nullptr) {
    error = "this program takes no set-ups";
    return false;
  }
  return setUpTaker(setUps, refused, error);
}
