#include "platform/set_ups.h"

static SetUpTaker setUpTaker = nullptr;

void SetSetUpTaker(SetUpTaker taker) { setUpTaker = taker; }

bool HandSetUp(const std::string& name, const std::string& value, std::string& error) {
  if (setUpTaker == nullptr) {
    error = "this program takes no set-ups";
    return false;
  }
  return setUpTaker(name, value, error);
}
