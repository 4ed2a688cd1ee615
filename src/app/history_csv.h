// The two traced histories of the time graphs as CSV, for the window's F12: a header naming
// each quantity, its mass and its unit, then one row per sample of the current sweep, oldest
// first, with the simulation time of the sample in seconds. For the phase plots, the two
// columns of each plot, place and velocity.
#pragma once

#include <string>

// "" unless the visible page shows the run display with its time graphs or its phase plots.
std::string HistoriesCsv();
// The time graphs' or the phase plots' CSV whatever the screen shows.
std::string HistoriesCsvText();
std::string PhaseHistoriesCsvText();
