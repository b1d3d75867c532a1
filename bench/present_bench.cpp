#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/present_clock.h"
#include "platform/host/window_layout.h"
#include "platform/machine/mouse_driver.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/pixel_converter.h"
#include "platform/raster/raster.h"
#include "platform/window/window_presenter.h"

// The window host's presenter on a real window (under Xvfb in scripts/perf):
// the whole picture, a small change, and no change; the X round trip that
// ends every present alone; and the conversion alone into memory. copy_ratio
// sets each beside a plain copy of as many window bytes as it writes; a
// present's time is split at the call that hands its image to SDL (wrapped
// by the linker), into the program's part and the X server's.
namespace {

using platform::Framebuffer;
using platform::ScreenHeight;
using platform::ScreenWidth;

// SDL's video opened once for the whole run, on the window host's surface
// path (SDL's own, not a texture): Xvfb resets when its last client leaves,
// and a benchmark that connected during the reset would find no display.
// Empty, or why there is no display.
const std::string& videoProblem() {
  static const std::string problem = []() -> std::string {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
      return "no display: SDL took its " + std::string(driver) + " driver; run under Xvfb (scripts/perf)";
    }
    return {};
  }();
  return problem;
}

class BenchWindow {
 public:
  BenchWindow() : why_(videoProblem()) {
    if (!why_.empty()) return;
    SDL_Rect usable{};
    const int scale = SDL_GetDisplayUsableBounds(0, &usable) == 0
                          ? platform::WindowLayout::fit(usable.w, usable.h).scale
                          : 1;
    window_ = SDL_CreateWindow("diagram-bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               ScreenWidth * scale, ScreenHeight * scale, 0);
    if (window_ == nullptr) why_ = SDL_GetError();
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;
  ~BenchWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }

  SDL_Window* get() const { return window_; }
  // Why there is no window, when there is none.
  const std::string& why() const { return why_; }
  int scale() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return platform::WindowLayout::fit(width, height).scale;
  }

 private:
  SDL_Window* window_ = nullptr;
  std::string why_;
};

std::unique_ptr<Framebuffer> busyPicture() {
  auto picture = std::make_unique<Framebuffer>();
  picture->damage = platform::Damage{};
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

// Times step after an untimed prepare; returns the plain copies' total time.
template <class Prepare, class Step>
double timeBesideCopy(benchmark::State& state, std::size_t copied, Prepare&& prepare, Step&& step) {
  double total = 0;
  double copyTotal = 0;
  for (auto _ : state) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (copied > 0) copyTotal += copySeconds(copied);
  }
  if (copyTotal > 0) state.counters["copy_ratio"] = total / copyTotal;
  return copyTotal;
}

std::size_t windowBytes(int width, int height, int scale) {
  return static_cast<std::size_t>(width * scale) * static_cast<std::size_t>(height * scale) * 4;
}

enum class Change { Whole, SmallFigure, Nothing };

// Sums each present's two parts: up to handing the image to SDL, and from
// there until SDL has put it to the X server and the server has handled it.
class PresentParts {
 public:
  template <class Present>
  void time(Present&& present) {
    const std::uint64_t before = lastPresent().count;
    const auto start = std::chrono::steady_clock::now();
    present();
    const PresentTime shown = lastPresent();
    if (shown.count == before) return;
    program_ += std::chrono::duration<double>(shown.sent - start).count();
    server_ += std::chrono::duration<double>(shown.wall - shown.sent).count();
    ++presents_;
  }

  void report(benchmark::State& state, double copyTotal) const {
    if (presents_ == 0) return;
    state.counters["program_us"] = program_ / presents_ * 1e6;
    state.counters["program_copy_ratio"] = program_ / copyTotal;
    state.counters["server_us"] = server_ / presents_ * 1e6;
  }

 private:
  double program_ = 0;
  double server_ = 0;
  std::uint64_t presents_ = 0;
};

// The small figure is a 100x80 rectangle toggled by exclusive-or, the change
// one motion of a dragged outline leaves; its bytes are those of its box.
void present(benchmark::State& state, Change change) {
  BenchWindow window;
  if (window.get() == nullptr) {
    state.SkipWithError(window.why().c_str());
    return;
  }
  platform::WindowPresenter presenter(window.get());
  const platform::MouseDriver mouse;
  std::unique_ptr<Framebuffer> picture = busyPicture();
  if (const platform::Result<void> shown = presenter.present(*picture, mouse); !shown) {
    state.SkipWithError(shown.reason().c_str());
    return;
  }
  const int scale = window.scale();
  const std::size_t copied = change == Change::Whole         ? windowBytes(ScreenWidth, ScreenHeight, scale)
                             : change == Change::SmallFigure ? windowBytes(101, 81, scale)
                                                             : 0;
  PresentParts parts;
  const auto makeChange = [&] {
    if (change == Change::Whole) presenter.invalidate();
    if (change == Change::SmallFigure) {
      platform::rasterRectangle(*picture, 200, 200, 300, 280, 12, platform::Plot::Xor);
    }
  };
  const double copyTotal = timeBesideCopy(state, copied, makeChange, [&] {
    parts.time([&] { static_cast<void>(presenter.present(*picture, mouse)); });
  });
  if (copyTotal > 0) parts.report(state, copyTotal);
  state.counters["scale"] = scale;
}

// What every present pays whatever it shows: SDL puts the image to the X
// server and waits for the server to have handled it.
void xRoundTrip(benchmark::State& state) {
  BenchWindow window;
  if (window.get() == nullptr) {
    state.SkipWithError(window.why().c_str());
    return;
  }
  if (SDL_GetWindowSurface(window.get()) == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const SDL_Rect pixel{0, 0, 1, 1};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SDL_UpdateWindowSurfaceRects(window.get(), &pixel, 1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The whole picture at the scale given, into memory laid out as a 32-bit
// window surface.
void convert(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  platform::PixelConverter::Colours colours{};
  for (std::size_t value = 0; value < colours.size(); ++value)
    colours[value] = 0xFF000000u | value * 0x030201u;
  const platform::PixelConverter converter(colours, 4, scale);
  std::unique_ptr<Framebuffer> picture = busyPicture();
  const std::ptrdiff_t pitch = std::ptrdiff_t{ScreenWidth} * scale * 4;
  std::vector<std::uint8_t> surface(windowBytes(ScreenWidth, ScreenHeight, scale));
  timeBesideCopy(
      state, surface.size(), [] {},
      [&] {
        for (int y = 0; y < ScreenHeight; ++y) {
          converter.convert(&picture->pixels[static_cast<std::size_t>(y * ScreenWidth)], ScreenWidth,
                            surface.data() + y * scale * pitch, pitch);
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
      });
}

BENCHMARK_CAPTURE(present, whole_picture, Change::Whole)->UseManualTime();
BENCHMARK_CAPTURE(present, small_figure, Change::SmallFigure)->UseManualTime();
BENCHMARK_CAPTURE(present, nothing_changed, Change::Nothing)->UseManualTime()->Iterations(100000);
BENCHMARK(xRoundTrip)->Name("present/x_round_trip")->UseManualTime();
BENCHMARK(convert)->Name("convert/whole_picture")->Arg(1)->Arg(2)->UseManualTime();

}  // namespace
