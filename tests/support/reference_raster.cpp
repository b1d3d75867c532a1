#include "tests/support/reference_raster.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace reference {
namespace {

using Wide = long long;
// Wide enough for the curve's value at any 16-bit radii, with room to spare.
__extension__ using Exact = __int128;

void put(platform::Framebuffer& fb, Wide x, Wide y, std::uint8_t colour, Plot plot) {
  if (x < 0 || x >= platform::ScreenWidth || y < 0 || y >= platform::ScreenHeight) return;
  std::uint8_t& pixel = fb.at(static_cast<int>(x), static_cast<int>(y));
  pixel = plot == Plot::Xor ? static_cast<std::uint8_t>(pixel ^ colour) : colour;
}

// One quarter of an ellipse's outline: pixel offsets from the centre, x to
// the side and y towards the top, from (0, ry) round to (rx, 0).
using Quarter = std::set<std::pair<Wide, Wide>>;

// Four times the curve's value at (x/2, y/2): below zero inside, above outside.
Exact curve(Wide rx, Wide ry, Wide twiceX, Wide twiceY) {
  const Exact rx2 = Exact{rx} * rx, ry2 = Exact{ry} * ry;
  return ry2 * twiceX * twiceX + rx2 * twiceY * twiceY - 4 * rx2 * ry2;
}

Quarter quarterOutline(Wide rx, Wide ry) {
  Quarter pixels;
  Wide x = 0, y = ry;
  // Flatter than the diagonal while the slope ry²x / rx²y stays below 1.
  while (Exact{ry} * ry * x < Exact{rx} * rx * y) {
    pixels.emplace(x, y);
    if (curve(rx, ry, 2 * (x + 1), 2 * y - 1) >= 0) --y;
    ++x;
  }
  for (; y > 0; --y) {
    pixels.emplace(x, y);
    if (curve(rx, ry, 2 * x + 1, 2 * (y - 1)) <= 0) ++x;
  }
  for (; x <= rx; ++x) pixels.emplace(x, 0);
  return pixels;
}

void mirrored(platform::Framebuffer& fb, int cx, int cy, Wide x, Wide y, std::uint8_t colour) {
  for (const Wide sx : {-x, x}) {
    for (const Wide sy : {-y, y}) put(fb, Wide{cx} + sx, Wide{cy} + sy, colour, Plot::Copy);
  }
}

}  // namespace

void line(platform::Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot) {
  const bool steep = std::abs(Wide{y2} - y1) > std::abs(Wide{x2} - x1);
  // (major, minor) of each end, the start first.
  std::pair<Wide, Wide> start{steep ? y1 : x1, steep ? x1 : y1};
  std::pair<Wide, Wide> end{steep ? y2 : x2, steep ? x2 : y2};
  if (end.first < start.first) std::swap(start, end);
  const Wide run = end.first - start.first;
  const Wide rise = std::abs(end.second - start.second);
  const Wide sign = end.second >= start.second ? 1 : -1;
  for (Wide step = 0; step <= run; ++step) {
    // floor(step * rise / run + 1/2), in whole numbers.
    const Wide across = run == 0 ? 0 : (2 * step * rise + run) / (2 * run);
    const Wide major = start.first + step;
    const Wide minor = start.second + sign * across;
    put(fb, steep ? minor : major, steep ? major : minor, colour, plot);
  }
}

void rectangle(platform::Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot) {
  const Wide left = std::min(x1, x2), right = std::max(x1, x2);
  const Wide top = std::min(y1, y2), bottom = std::max(y1, y2);
  // The rows whole, the columns between them: no pixel twice.
  for (const Wide y : {top, bottom}) {
    for (Wide x = left; x <= right; ++x) put(fb, x, y, colour, plot);
    if (bottom == top) break;
  }
  for (const Wide x : {left, right}) {
    for (Wide y = top + 1; y < bottom; ++y) put(fb, x, y, colour, plot);
    if (right == left) break;
  }
}

void ellipse(platform::Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t colour) {
  for (const auto& [x, y] : quarterOutline(std::abs(rx), std::abs(ry))) mirrored(fb, cx, cy, x, y, colour);
}

void filledEllipse(platform::Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t outline,
                   std::uint8_t fill) {
  const Quarter quarter = quarterOutline(std::abs(rx), std::abs(ry));
  std::map<Wide, Wide> innermost;  // row -> the outline's smallest x on it
  for (const auto& [x, y] : quarter) {
    const auto [row, added] = innermost.emplace(y, x);
    if (!added) row->second = std::min(row->second, x);
  }
  // Screen pixel by screen pixel: a large ellipse's rows reach far past it.
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    const auto row = innermost.find(std::abs(Wide{y} - cy));
    if (row == innermost.end()) continue;
    for (int x = 0; x < platform::ScreenWidth; ++x) {
      if (std::abs(Wide{x} - cx) < row->second) put(fb, x, y, fill, Plot::Copy);
    }
  }
  for (const auto& [x, y] : quarter) mirrored(fb, cx, cy, x, y, outline);
}

}  // namespace reference
