#include "app/coordinate_tool.h"

#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/numbers.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

static void NameFrom(MeasuredPoint& point, int entry) {
  point.xName = runLayout.graphNames[entry].xName;
  point.yName = runLayout.graphNames[entry].yName;
  point.xUnit = runLayout.graphUnits[entry].xUnit;
  point.yUnit = runLayout.graphUnits[entry].yUnit;
}

MeasuredPoint MeasureClick() {
  MeasuredPoint point;
  bool inside = false;
  WaitClick();
  MouseToWorld(point.wx, point.wy, cartoonViewport, cartoonScale, inside);
  if (inside) {
    point.outside = false;
    NameFrom(point, cartoonScale);
    return point;
  }
  if (model.graphType == graphEnergy) {
    MouseToWorld(point.wx, point.wy, energyViewport, energyScale, inside);
    if (inside) {
      point.outside = false;
      NameFrom(point, energyScale);
    }
    return point;
  }
  const int viewportOf[2] = {leftGraphViewport, rightGraphViewport};
  const int typeOf[2] = {model.type1, model.type2};
  for (int graph = 0; graph < 2; ++graph) {
    const QuantityCode* quantity = FindCode(quantityCodes, typeOf[graph]);
    // A type that names no graph left its viewport empty; a click there is outside.
    if (quantity == nullptr) continue;
    MouseToWorld(point.wx, point.wy, viewportOf[graph], quantity->scale, inside);
    NameFrom(point, quantity->scale);
    // The dt and displayEvery in force now, which labelled the time axis when the run began.
    point.wx = point.wx * model.displayEvery * model.dt;
    if (inside) {
      point.outside = false;
      break;
    }
  }
  return point;
}

void ShowCoordinates(double wx, double wy, const std::string& xName, const std::string& yName,
                     const std::string& xUnit, const std::string& yUnit) {
  PutMessage("      " + xName + " = " + FormatReal(wx, 4, 2) + " " + xUnit + "  :   " + yName +
             " = " + FormatReal(wy, 4, 2) + " " + yUnit);
}

void MeasureValues() {
  PutMessage("Click inside one of the graphs to measure coordinates, outside to EXIT");
  for (;;) {
    MeasuredPoint point = MeasureClick();
    if (point.outside) break;
    ShowCoordinates(point.wx, point.wy, point.xName, point.yName, point.xUnit, point.yUnit);
  }
  PutMessage("");
}
