#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "bench/bench_session.h"
#include "model/handle.h"
#include "platform/raster/damage.h"

// The two forms damage could take, fed the same marks: the tile map the
// framebuffer keeps, and a short list of rectangles that merges the two
// that grow least once it is full. For one small figure, one element moved
// with its handles, and a thousand elements moved all over the screen:
// the time the marks take, the pixels a present would then convert and the
// rectangles it would send.
namespace {

using platform::Area;
using platform::Damage;
using platform::ScreenHeight;
using platform::ScreenWidth;

// A figure's box, its corners included; frames report their four sides.
struct Box {
  int left, top, right, bottom;
  bool frame;
};

constexpr int Reach = Handle::handleSize;  // a handle square's half size

// The editor's move of element i of the benches' grid by one pixel: it and
// its four handle squares erased, then drawn again one pixel to the right.
void addMove(std::vector<Box>& boxes, int i) {
  const Point from = BenchSession::elementFrom(i), to = BenchSession::elementTo(i);
  const int y = from.y, bottom = to.y;
  for (const int dx : {0, 1}) {
    const int left = from.x + dx, right = to.x + dx;
    boxes.push_back({left, y, right, bottom, i % 3 == 1});
    for (const int cx : {left, right}) {
      for (const int cy : {y, bottom})
        boxes.push_back({cx - Reach, cy - Reach, cx + Reach, cy + Reach, true});
    }
  }
}

std::vector<Box> scenario(int elements) {
  std::vector<Box> boxes;
  if (elements == 0) {
    boxes.push_back({200, 200, 300, 280, true});
    return boxes;
  }
  for (int i = 0; i < elements; ++i) addMove(boxes, i);
  return boxes;
}

class RectangleList {
 public:
  static constexpr std::size_t Capacity = 16;

  void add(int left, int top, int right, int bottom) {
    const Area area{std::max(left, 0), std::max(top, 0), std::min(right, ScreenWidth - 1) + 1,
                    std::min(bottom, ScreenHeight - 1) + 1};
    if (area.empty()) return;
    for (const Area& held : areas_) {
      if (contains(held, area)) return;
    }
    if (areas_.size() < Capacity) {
      areas_.push_back(area);
      return;
    }
    auto least = std::min_element(areas_.begin(), areas_.end(), [&](const Area& a, const Area& b) {
      return size(join(a, area)) - size(a) < size(join(b, area)) - size(b);
    });
    *least = join(*least, area);
  }
  void addFrame(int left, int top, int right, int bottom) {
    add(left, top, right, top);
    add(left, bottom, right, bottom);
    add(left, top, left, bottom);
    add(right, top, right, bottom);
  }
  void clear() { areas_.clear(); }
  const std::vector<Area>& areas() const { return areas_; }

 private:
  static bool contains(const Area& outer, const Area& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
  }
  static Area join(const Area& a, const Area& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
  }
  static long size(const Area& a) { return long{a.right - a.left} * (a.bottom - a.top); }

  std::vector<Area> areas_;
};

// The marks the boxes' figures make, in either form.
template <typename Marks>
void mark(Marks& marks, const std::vector<Box>& boxes) {
  for (const Box& box : boxes) {
    if (box.frame) {
      marks.addFrame(box.left, box.top, box.right, box.bottom);
    } else {
      marks.add(box.left, box.top, box.right, box.bottom);
    }
  }
}

// Pixels once each, however the areas overlap.
double pixelsCovered(const std::vector<Area>& areas) {
  static std::array<bool, ScreenWidth * ScreenHeight> seen;
  seen.fill(false);
  double count = 0;
  for (const Area& area : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        bool& pixel = seen[static_cast<std::size_t>(y * ScreenWidth + x)];
        count += pixel ? 0 : 1;
        pixel = true;
      }
    }
  }
  return count;
}

void tileMap(benchmark::State& state) {
  const std::vector<Box> boxes = scenario(static_cast<int>(state.range(0)));
  Damage damage;
  for (auto _ : state) {
    damage.clear();
    mark(damage, boxes);
    benchmark::DoNotOptimize(damage);
  }
  std::vector<Area> areas;
  damage.collectAreas(areas);
  state.counters["figures"] = static_cast<double>(boxes.size());
  state.counters["pixels"] = pixelsCovered(areas);
  state.counters["areas"] = static_cast<double>(areas.size());
}

void rectangleList(benchmark::State& state) {
  const std::vector<Box> boxes = scenario(static_cast<int>(state.range(0)));
  RectangleList list;
  for (auto _ : state) {
    list.clear();
    mark(list, boxes);
    benchmark::DoNotOptimize(list);
  }
  state.counters["figures"] = static_cast<double>(boxes.size());
  state.counters["pixels"] = pixelsCovered(list.areas());
  state.counters["areas"] = static_cast<double>(list.areas().size());
}

// 0: one 100x80 rectangle; otherwise that many elements moved.
BENCHMARK(tileMap)->Name("Damage/tile_map")->Arg(0)->Arg(1)->Arg(1000);
BENCHMARK(rectangleList)->Name("Damage/rectangle_list")->Arg(0)->Arg(1)->Arg(1000);

}  // namespace
