#include "platform/window/window_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/palette.h"

namespace {

struct Point {
  double x;
  double y;
};

// Signed distances in pixels, negative inside: each shape's coverage of a pixel is how far
// its edge lies beyond the pixel's centre, which gives smooth edges at any size.
double SegmentDistance(Point p, Point a, Point b, double halfWidth) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) - halfWidth;
}

double CircleDistance(Point p, Point c, double r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

double RoundedBoxDistance(Point p, Point centre, double halfW, double halfH, double corner) {
  const double qx = std::abs(p.x - centre.x) - halfW + corner;
  const double qy = std::abs(p.y - centre.y) - halfH + corner;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
         corner;
}

// Premultiplied colour, composited front over back.
struct Paint {
  double r = 0, g = 0, b = 0, a = 0;
};

void Over(Paint& pixel, int colour, double distance) {
  const double cover = std::clamp(0.5 - distance, 0.0, 1.0);
  if (cover <= 0) return;
  const Rgb c = palette[colour];
  pixel.r = c.r / 255.0 * cover + pixel.r * (1 - cover);
  pixel.g = c.g / 255.0 * cover + pixel.g * (1 - cover);
  pixel.b = c.b / 255.0 * cover + pixel.b * (1 - cover);
  pixel.a = cover + pixel.a * (1 - cover);
}

// The program's own colours: light red masses as in its cartoon, edged dark red so that they
// stand on a light panel too; grey springs; blue posts.
constexpr int massColour = 12, massEdgeColour = 4, springColour = 7, springEdgeColour = 8,
              postColour = 9, postEdgeColour = 1;

}  // namespace

int IconMasses(int size) { return size <= 64 ? 3 : 5; }

std::vector<uint8_t> IconPixels(int size) {
  const double s = size;
  const int n = IconMasses(size);
  // Lines never thinner than a pixel and a half, edges never thinner than one.
  const double edge = std::max(1.0, s / 96);
  const double spring = std::max(0.75, s / 160);
  const Point left = {0.1 * s, 0.52 * s}, right = {0.9 * s, 0.52 * s};
  const double spacing = (right.x - left.x) / (n + 1);
  const double mass = spacing * (n == 3 ? 0.38 : 0.27);
  const double postHalfW = 0.03 * s + edge, postHalfH = 0.22 * s;
  // The first mode of the string: the masses on half a sine above the line between the posts.
  std::vector<Point> string = {left};
  for (int i = 1; i <= n; ++i) {
    const double u = double(i) / (n + 1);
    string.push_back({left.x + u * (right.x - left.x), left.y - 0.2 * s * std::sin(M_PI * u)});
  }
  string.push_back(right);
  // Large enough, a spring is a coil: a zigzag between the masses' edges; small, a line.
  std::vector<std::pair<Point, Point>> springs;
  const int teeth = size >= 128 ? 3 : 0;
  for (size_t i = 0; i + 1 < string.size(); ++i) {
    const Point a = string[i], b = string[i + 1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const double start = i == 0 ? 0 : mass, end = length - (i + 2 == string.size() ? 0 : mass);
    const double lead = (end - start) * 0.08, width = spacing * 0.13;
    Point previous = {a.x + ux * start, a.y + uy * start};
    std::vector<Point> path = {previous};
    for (int t = 0; teeth > 0 && t <= 2 * teeth; ++t) {
      const double along = start + lead + (end - start - 2 * lead) * t / (2 * teeth);
      const double side = t == 0 || t == 2 * teeth ? 0 : (t % 2 == 1 ? width : -width);
      path.push_back({a.x + ux * along - uy * side, a.y + uy * along + ux * side});
    }
    path.push_back({a.x + ux * end, a.y + uy * end});
    for (size_t k = 0; k + 1 < path.size(); ++k) springs.push_back({path[k], path[k + 1]});
  }

  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Point p = {x + 0.5, y + 0.5};
      Paint pixel;
      double line = 1e9;
      for (const auto& [a, b] : springs) line = std::min(line, SegmentDistance(p, a, b, spring));
      Over(pixel, springEdgeColour, line - edge * (teeth > 0 ? 0.5 : 0.75));
      Over(pixel, springColour, line);
      for (Point post : {Point{left.x - postHalfW, left.y}, Point{right.x + postHalfW, right.y}}) {
        Over(pixel, postEdgeColour, RoundedBoxDistance(p, post, postHalfW, postHalfH, edge * 2));
        Over(pixel, postColour,
             RoundedBoxDistance(p, post, postHalfW - edge, postHalfH - edge, edge));
      }
      for (int i = 1; i <= n; ++i) {
        Over(pixel, massEdgeColour, CircleDistance(p, string[i], mass));
        Over(pixel, massColour, CircleDistance(p, string[i], mass - edge));
      }
      uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (pixel.a <= 0) continue;
      // Back to straight colour, as PNG and SDL's surfaces hold it.
      out[0] = static_cast<uint8_t>(std::lround(std::min(1.0, pixel.r / pixel.a) * 255));
      out[1] = static_cast<uint8_t>(std::lround(std::min(1.0, pixel.g / pixel.a) * 255));
      out[2] = static_cast<uint8_t>(std::lround(std::min(1.0, pixel.b / pixel.a) * 255));
      out[3] = static_cast<uint8_t>(std::lround(pixel.a * 255));
    }
  return rgba;
}
