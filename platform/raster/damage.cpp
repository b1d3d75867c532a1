#include "platform/raster/damage.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace platform {
namespace {

constexpr std::uint64_t AllColumns = (std::uint64_t{1} << Damage::Columns) - 1;

bool onScreenColumn(int x) { return x >= 0 && x < ScreenWidth; }

}  // namespace

inline void Damage::mark(int top, int bottom, std::uint64_t columns) {
  const unsigned last = static_cast<unsigned>(bottom) / TileHeight;
  for (unsigned band = static_cast<unsigned>(top) / TileHeight; band <= last; ++band) bands_[band] |= columns;
}

inline std::uint64_t Damage::columnsFrom(int left, int right) {
  const unsigned first = static_cast<unsigned>(left) / TileWidth;
  const unsigned last = static_cast<unsigned>(right) / TileWidth;
  return (std::uint64_t{2} << last) - (std::uint64_t{1} << first);
}

void Damage::addRecorded(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, ScreenWidth - 1);
  bottom = std::min(bottom, ScreenHeight - 1);
  if (left <= right && top <= bottom) mark(top, bottom, columnsFrom(left, right));
}

// A frame within a few tiles either way marks nearly every tile of its box,
// in one mark instead of three.
void Damage::addFrameRecorded(int left, int top, int right, int bottom) {
  if (right - left < 2 * TileWidth || bottom - top < 2 * TileHeight) {
    addRecorded(left, top, right, bottom);
    return;
  }
  addRecorded(left, top, right, top);
  addRecorded(left, bottom, right, bottom);
  const std::uint64_t sides = (onScreenColumn(left) ? columnsFrom(left, left) : 0) |
                              (onScreenColumn(right) ? columnsFrom(right, right) : 0);
  top = std::max(top, 0);
  bottom = std::min(bottom, ScreenHeight - 1);
  if (sides != 0 && top <= bottom) mark(top, bottom, sides);
}

// A line's pixel in a row lies within half a pixel of its course, so the
// pixels of a band's rows lie between its course a row above and a row below
// the band. Over two bands and two columns the box is no coarser than that.
void Damage::addLineRecorded(int x1, int y1, int x2, int y2) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  if (y2 - y1 < TileHeight || right - left < TileWidth) {
    add(left, y1, right, y2);
    return;
  }
  const long long dx = x2 - x1, dy = y2 - y1;
  const auto course = [&](int y) { return x1 + (y - y1) * dx / dy; };
  const int last = std::min(y2, ScreenHeight - 1);
  for (int top = std::max(y1, 0); top <= last;) {
    const int bottom = std::min(last, top / TileHeight * TileHeight + TileHeight - 1);
    const long long above = course(top - 1), below = course(bottom + 1);
    // Two pixels of margin: one for the half pixel, one for the division's
    // truncation toward zero.
    const auto from = static_cast<int>(std::clamp<long long>(std::min(above, below) - 2, left, right));
    const auto to = static_cast<int>(std::clamp<long long>(std::max(above, below) + 2, left, right));
    add(from, top, to, bottom);
    top = bottom + 1;
  }
}

void Damage::addAll() {
  if (recording_) bands_.fill(AllColumns);
}

void Damage::include(const Damage& other) {
  if (!recording_) return;
  for (int band = 0; band < Bands; ++band) bands_[band] |= other.bands_[band];
}

bool Damage::empty() const {
  return std::all_of(bands_.begin(), bands_.end(), [](std::uint64_t band) { return band == 0; });
}

bool Damage::covers(int x, int y) const { return ((bands_[y / TileHeight] >> (x / TileWidth)) & 1) != 0; }

void Damage::collectAreas(std::vector<Area>& areas) const {
  areas.clear();
  std::size_t above = 0;  // the first area of the band above
  for (int band = 0; band < Bands; ++band) {
    const std::uint64_t columns = bands_[band];
    if (band > 0 && columns == bands_[band - 1]) {
      for (std::size_t i = above; i < areas.size(); ++i) areas[i].bottom += TileHeight;
      continue;
    }
    above = areas.size();
    for (std::uint64_t rest = columns; rest != 0;) {
      const int first = std::countr_zero(rest);
      const int count = std::countr_one(rest >> first);
      areas.push_back(
          {first * TileWidth, band * TileHeight, (first + count) * TileWidth, (band + 1) * TileHeight});
      rest &= ~(((std::uint64_t{1} << count) - 1) << first);
    }
  }
}

}  // namespace platform
