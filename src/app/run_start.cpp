/*
 * Puts the start-up values in force, writing the harmonic last, after SetDefaults.
 */
#include "app/run_start.h"

#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"

void StartUpValues() {
  FillSampleAxis();
  settings.viewportColor = 0;
  SetDefaults();
  model.harmonic = 1;
}
