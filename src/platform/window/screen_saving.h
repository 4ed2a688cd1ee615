// The window's saved screens (F12): the visible page as the same indexed PNG as the replay's
// snapshot and, when given, the traced histories as CSV beside it.
#pragma once

#include <string>

#include "platform/png_image.h"

// In saveDirectory, else the pictures folder of the XDG user dirs, else the home folder, under
// a name of the date and time; each file is written whole or not at all. The note for the
// message line: what was written and in which folder, or what could not be and why.
std::string SaveScreenFiles(const std::string& saveDirectory, const IndexedImage& image,
                            const std::string& csv);
