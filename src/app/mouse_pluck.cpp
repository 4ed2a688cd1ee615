#include "app/mouse_pluck.h"

#include <algorithm>
#include <cstdlib>

#include "app/main_loop.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"

// A disc is 3 pixels across each way of its centre; one more makes it easy to catch.
constexpr int catchReach = 4;

int MassAt(int x, int y) {
  SelectViewport(cartoonViewport);
  SelectScale(cartoonScale);
  const PixelRect& port = viewports[cartoonViewport];
  if (x < port.left || x > port.right || y < port.top || y > port.bottom) return 0;
  int found = 0;
  int nearest = 0;
  const int N = std::clamp<int>(model.N, 0, maxMasses);
  for (int i = 1; i <= N; ++i) {
    int px = 0, py = 0;
    WorldToScreen(model.x[i], model.y[i], px, py);
    const int dx = std::abs(port.left + px - x), dy = std::abs(port.top + py - y);
    if (dx > catchReach || dy > catchReach) continue;
    if (found == 0 || dx * dx + dy * dy < nearest) {
      found = i;
      nearest = dx * dx + dy * dy;
    }
  }
  return found;
}

static void RedrawRunPicture() {
  HideMouse();
  SetColor(7);
  EraseViewport(cartoonViewport);
  DrawRunPicture();
  ShowMouse();
}

// Follows the pointer, within the cartoon's range, until the button is let go.
static void Drag(int mass) {
  const WorldRange& range = scales[cartoonScale];
  for (;;) {
    int mx = 0, my = 0, buttons = 0;
    GetMouse(mx, my, buttons);
    if (buttons == 0) break;
    double wx = 0, wy = 0;
    bool inside = false;
    MouseToWorld(wx, wy, cartoonViewport, cartoonScale, inside);
    wx = std::clamp(wx, std::min(range.xMin, range.xMax), std::max(range.xMin, range.xMax));
    wy = std::clamp(wy, std::min(range.yMin, range.yMax), std::max(range.yMin, range.yMax));
    if (wx == model.x[mass] && wy == model.y[mass]) continue;
    model.x[mass] = wx;
    model.y[mass] = wy;
    RedrawRunPicture();
  }
  // Let go from rest: the masses' velocities, not the ends', whose drive goes on.
  const int N = std::clamp<int>(model.N, 0, maxMasses);
  for (int i = 1; i <= N; ++i) {
    model.vx[i] = 0;
    model.vy[i] = 0;
  }
  RedrawRunPicture();
}

static void WaitForRelease() {
  int mx = 0, my = 0, buttons = 1;
  while (buttons != 0) GetMouse(mx, my, buttons);
}

void RunMenuSelect() {
  int x = 0, y = 0;
  while (MenuSelectOrPress(runMenu, x, y)) {
    // An overflowed string runs on from nowhere, so it is not plucked either.
    const int mass = model.overflowed ? 0 : MassAt(x, y);
    if (mass == 0)
      WaitForRelease();  // a press elsewhere does what it always did: nothing
    else
      Drag(mass);
  }
}
