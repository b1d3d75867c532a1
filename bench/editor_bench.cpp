#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_session.h"
#include "model/drawing.h"
#include "model/rectangle.h"
#include "platform/host/headless_host.h"

// The real editor on the headless host, with the cursor shown as in the
// program, so every figure costs its cursor requests too.
namespace {

// One motion event in the middle of a drag: the whole selection is erased
// and drawn again one pixel over, with its handles. With damage 1 the
// framebuffer records its damage, which a present then clears, as in the
// window.
void MoveSelection(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const bool recording = state.range(1) != 0;
  platform::useHeadlessHost();
  BenchSession session;
  platform::Framebuffer& screen = platform::currentHost().framebuffer();
  if (recording) screen.damage = platform::Damage{};
  session.drawGrid(count);
  session.selectGrid(count);
  session.grabSelection();
  const Point start = BenchSession::cellCentre(0);
  const Point over = start + Point(1, 0);
  bool away = false;
  for (auto _ : state) {
    away = !away;
    session.editor().mouseMoved(away ? over : start);
    screen.damage.clear();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(MoveSelection)->ArgNames({"selected", "damage"})->ArgsProduct({{1, 100, 1000}, {0, 1}});

// The worst case: a point in no bounding box walks every element.
void FindAt(benchmark::State& state) {
  platform::useHeadlessHost();
  BenchSession session;
  Drawing drawing(&session.display());
  std::vector<std::unique_ptr<Rectangle>> elements;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    const Point centre = BenchSession::cellCentre(i % BenchSession::MaxGridElements);
    elements.push_back(
        std::make_unique<Rectangle>(&session.display(), centre - Point(3, 3), centre + Point(3, 3)));
    drawing.add(elements.back().get());
  }
  const Point gap = BenchSession::gap();
  for (auto _ : state) benchmark::DoNotOptimize(drawing.findAt(gap));
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(FindAt)->Arg(10000);

}  // namespace
