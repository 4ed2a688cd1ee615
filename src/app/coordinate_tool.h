// The run menu's "Values": reads world coordinates off the run display with the mouse.
#pragma once

void MeasureValues();
