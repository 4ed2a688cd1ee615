// The program's state as one JSON object, for the replay's dump: the messages, the menus'
// choices, the model's parameters, options and per-mass arrays, its total energy now and at
// its last start, and the energy of each of its modes, mode 1 first.
#pragma once

#include <string>

std::string StateDumpJson();
