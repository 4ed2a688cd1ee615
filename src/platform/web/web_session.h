// A script played in the page, as the window's --play plays one: fetched from the page's own
// folder, its steps at a human pace, the user's first key or click taking over.
#pragma once

#include <string>

// The text of a file beside the page; false with why (a name that is not a plain file name, a
// file the server does not give, a page opened where it cannot fetch).
bool WebFetchPageFile(const std::string& name, std::string& text, std::string& error);
// Plays the script from the program's first poll; false with why for a script that the replay
// would refuse. Its set-ups go to the program's taker first.
bool WebPlayScript(const std::string& text, std::string& error);
