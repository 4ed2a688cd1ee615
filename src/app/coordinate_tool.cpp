// Interim: the tool reads the run display's layout, which arrives with the run display;
// until then "Values" returns to the run menu at once.
#include "app/coordinate_tool.h"

void MeasureValues() {}
