#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/raster/framebuffer.h"
#include "platform/raster/raster.h"
#include "platform/window/window_layout.h"
#include "platform/window/window_presenter.h"

// The window host's presenter on a real window (under Xvfb in scripts/perf):
// the whole picture, a small change, and no change. copy_ratio sets each
// present beside a plain copy of as many window bytes as it writes.
namespace {

using platform::Framebuffer;
using platform::ScreenHeight;
using platform::ScreenWidth;

class BenchWindow {
 public:
  BenchWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") return;
    SDL_Rect usable{};
    const int scale = SDL_GetDisplayUsableBounds(0, &usable) == 0
                          ? platform::WindowLayout::fit(usable.w, usable.h).scale
                          : 1;
    window_ = SDL_CreateWindow("diagram-bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               ScreenWidth * scale, ScreenHeight * scale, 0);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;
  ~BenchWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SDL_Window* get() const { return window_; }
  int scale() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return platform::WindowLayout::fit(width, height).scale;
  }

 private:
  SDL_Window* window_ = nullptr;
};

std::unique_ptr<Framebuffer> busyPicture() {
  auto picture = std::make_unique<Framebuffer>();
  for (int i = 0; i < 40; ++i) {
    platform::rasterRectangle(*picture, 8 * i, 6 * i, 639 - 8 * i, 479 - 6 * i, static_cast<std::uint8_t>(i),
                              platform::Plot::Xor);
    platform::rasterLine(*picture, 0, 12 * i, 639, 479 - 12 * i, 62, platform::Plot::Xor);
  }
  return picture;
}

double copySeconds(std::size_t bytes) {
  static std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  from.resize(bytes, 1);
  to.resize(bytes);
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(to.data(), from.data(), bytes);
  benchmark::DoNotOptimize(to.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class Change { Whole, SmallFigure, Nothing };

// The small figure is a 100x80 rectangle toggled by exclusive-or, the change
// one motion of a dragged outline leaves.
void present(benchmark::State& state, Change change) {
  BenchWindow window;
  if (window.get() == nullptr) {
    state.SkipWithError("no display: run under Xvfb (scripts/perf)");
    return;
  }
  platform::WindowPresenter presenter(window.get());
  std::unique_ptr<Framebuffer> picture = busyPicture();
  presenter.present(*picture);
  const int scale = window.scale();
  const std::size_t surfaceBytes = static_cast<std::size_t>(ScreenWidth * scale) * ScreenHeight * scale * 4;
  const std::size_t figureBytes = static_cast<std::size_t>(101 * scale) * 81 * scale * 4;
  const std::size_t copied = change == Change::Whole         ? surfaceBytes
                             : change == Change::SmallFigure ? figureBytes
                                                             : 0;
  double presentTotal = 0;
  double copyTotal = 0;
  for (auto _ : state) {
    if (change == Change::Whole) presenter.invalidate();
    if (change == Change::SmallFigure)
      platform::rasterRectangle(*picture, 200, 200, 300, 280, 12, platform::Plot::Xor);
    const auto start = std::chrono::steady_clock::now();
    presenter.present(*picture);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    presentTotal += seconds;
    if (copied > 0) copyTotal += copySeconds(copied);
  }
  state.counters["scale"] = scale;
  if (copyTotal > 0) state.counters["copy_ratio"] = presentTotal / copyTotal;
}

BENCHMARK_CAPTURE(present, whole_picture, Change::Whole)->UseManualTime();
BENCHMARK_CAPTURE(present, small_figure, Change::SmallFigure)->UseManualTime();
BENCHMARK_CAPTURE(present, nothing_changed, Change::Nothing)->UseManualTime();

}  // namespace
