// The program's state for the browser test, as the replay's dump writes it: the page's main
// hands the program's own writer here, so that the platform names nothing above it.
#pragma once

#include <string>

using WebStateSource = std::string (*)();
void SetWebStateSource(WebStateSource source);
