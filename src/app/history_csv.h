// The two traced histories of the time graphs as CSV, for the window's F12: a header naming
// each quantity, its mass and its unit, then one row per sample of the current sweep, oldest
// first, with the simulation time of the sample in seconds.
#pragma once

#include <string>

// "" unless the visible page shows the run display with its time graphs.
std::string HistoriesCsv();
// The CSV whatever the screen shows.
std::string HistoriesCsvText();
