// The program's state as one JSON object, for the replay's dump: the messages, the menus'
// choices, the model's parameters, options and per-mass arrays.
#pragma once

#include <string>

std::string StateDumpJson();
