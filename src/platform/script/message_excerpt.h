// Text of a script's or a file's name fit for one message line.
#pragma once

#include <cstddef>
#include <string>

// Every byte that is not printable ASCII written as \u00XX, and cut with "..." before it grows
// longer than length characters.
std::string MessageExcerpt(const std::string& text, size_t length);
