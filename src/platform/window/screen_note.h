// A note in the message line's look, drawn over the picture and not into the pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/top_band.h"

// The top band, rows 0 to look.bottom across the screen: a colour number for each pixel the
// note covers, -1 where the picture shows through.
std::vector<int> NotePixels(const std::string& text, const TopBandLook& look);
