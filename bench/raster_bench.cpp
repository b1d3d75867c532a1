/*
 * Registers one benchmark for each entry of the figure table while the program's statics are
 * initialised. A run first draws its figure once on a fresh framebuffer to collect the pixel
 * offsets, then in each iteration times a batch of fills and a batch of draws on one framebuffer
 * that both share. Only the draw time goes to the library as the iteration's time; the fill time
 * is summed beside it and shows up in the counters alone.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/framebuffer.h"
#include "platform/raster/raster.h"

// Each figure is drawn by the real raster and, in the same benchmark, its
// own pixels are stored from a ready list of offsets: the same memory writes
// without any geometry, which bounds what a raster can do.
namespace {

using platform::Framebuffer;
using platform::Plot;

enum class Kind { Line, Rectangle, Ellipse };

struct Figure {
  const char* name;
  Kind kind;
  // Ends may lie far outside the drawing area, as in line/clipped. For ellipse/small the centre is
  // 100, 100 and the radii are 20 and 10.
  int a, b, c, d;  // ends or corners; centre and radii for ellipses
  // draw passes this on for lines and rectangles. rasterEllipse takes no such argument, so for an
  // ellipse it only selects which fill is timed.
  Plot plot;
};

constexpr std::array<Figure, 10> figures = {{
    {"line/diagonal", Kind::Line, 0, 0, 639, 479, Plot::Xor},
    {"line/shallow", Kind::Line, 0, 100, 639, 180, Plot::Xor},
    {"line/steep", Kind::Line, 300, 0, 360, 479, Plot::Xor},
    {"line/horizontal", Kind::Line, 0, 240, 639, 240, Plot::Xor},
    {"line/clipped", Kind::Line, -3000, -2000, 3000, 2500, Plot::Xor},
    {"line/short", Kind::Line, 100, 100, 112, 107, Plot::Xor},
    {"rectangle/large", Kind::Rectangle, 10, 10, 630, 470, Plot::Xor},
    {"rectangle/handle", Kind::Rectangle, 100, 100, 106, 106, Plot::Xor},
    {"ellipse/large", Kind::Ellipse, 320, 240, 300, 220, Plot::Copy},
    {"ellipse/small", Kind::Ellipse, 100, 100, 20, 10, Plot::Copy},
}};

void draw(Framebuffer& fb, const Figure& figure, std::uint8_t colour) {
  switch (figure.kind) {
    case Kind::Line:
      platform::rasterLine(fb, figure.a, figure.b, figure.c, figure.d, colour, figure.plot);
      break;
    case Kind::Rectangle:
      platform::rasterRectangle(fb, figure.a, figure.b, figure.c, figure.d, colour, figure.plot);
      break;
    case Kind::Ellipse:
      platform::rasterEllipse(fb, figure.a, figure.b, figure.c, figure.d, colour);
      break;
  }
}

std::vector<std::uint32_t> pixelOffsets(const Figure& figure) {
  auto blank = std::make_unique<Framebuffer>();
  // The colour must be nonzero for the scan below to find it. Under Xor, a pixel plotted twice
  // would be 1 ^ 1 = 0 and left out of the list.
  draw(*blank, figure, 1);
  std::vector<std::uint32_t> offsets;
  // The offsets come out ascending and without duplicates, so the fill walks forward through
  // memory whatever order the raster plots in.
  for (std::uint32_t i = 0; i < blank->pixels.size(); ++i) {
    if (blank->pixels[i] != 0) offsets.push_back(i);
  }
  return offsets;
}

template <Plot plot>
void fill(Framebuffer& fb, const std::vector<std::uint32_t>& offsets, std::uint8_t colour) {
  std::uint8_t* const pixels = fb.pixels.data();
  for (const std::uint32_t offset : offsets) {
    // Decided at compile time, so the loop has no branch for each pixel that would slow the
    // baseline.
    if constexpr (plot == Plot::Xor) {
      pixels[offset] ^= colour;
    } else {
      pixels[offset] = colour;
    }
  }
}

template <class Step>
double secondsFor(benchmark::State& state, Step&& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  // Makes the compiler treat the pixels as read here, so it can't drop the stores or move them
  // past the second clock reading.
  benchmark::ClobberMemory();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // The library uses this value only because the benchmark is registered with UseManualTime.
  state.SetIterationTime(elapsed.count());
  return elapsed.count();
}

// Reports the raster's time; fill_ratio is that time over the fill's.
void raster(benchmark::State& state, const Figure& figure) {
  const std::vector<std::uint32_t> offsets = pixelOffsets(figure);
  auto fb = std::make_unique<Framebuffer>();
  // A batch makes the timed span long against the cost of reading the clock. The colours 0 to 63
  // xor to 0, so an Xor batch leaves the pixels as it found them.
  constexpr int DrawsPerIteration = 64;
  double rasterSeconds = 0;
  double fillSeconds = 0;
  for (auto _ : state) {
    // Timed here and not through secondsFor, which would also hand the fill's time to the library.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < DrawsPerIteration; ++i) {
      if (figure.plot == Plot::Xor) {
        fill<Plot::Xor>(*fb, offsets, static_cast<std::uint8_t>(i));
      } else {
        fill<Plot::Copy>(*fb, offsets, static_cast<std::uint8_t>(i));
      }
    }
    benchmark::ClobberMemory();
    fillSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rasterSeconds += secondsFor(state, [&] {
      for (int i = 0; i < DrawsPerIteration; ++i) draw(*fb, figure, static_cast<std::uint8_t>(i));
    });
  }
  // With 640 offsets, one iteration counts 640 * 64 = 40960 pixels, for the raster and the fill
  // alike.
  const auto pixels =
      static_cast<double>(offsets.size()) * DrawsPerIteration * static_cast<double>(state.iterations());
  state.counters["pixels"] = static_cast<double>(offsets.size());
  state.counters["raster_px_per_s"] = pixels / rasterSeconds;
  state.counters["fill_px_per_s"] = pixels / fillSeconds;
  state.counters["fill_ratio"] = rasterSeconds / fillSeconds;
}

// The value is unimportant; the initialiser is run for its effect.
const bool registered = [] {
  for (const Figure& figure : figures) {
    benchmark::RegisterBenchmark((std::string("Raster/") + figure.name).c_str(), raster, figure)
        ->UseManualTime();
  }
  return true;
}();

}  // namespace
