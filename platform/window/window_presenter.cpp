/*
 * Copies the changed parts of the screen into the window's surface, scaled, and has SDL show them.
 * A present takes the damaged areas, clips each to the surface, converts it row by row and
 * collects its rectangle for the update. The flag whole_ forces a full redraw with the black
 * border and stays set until a present succeeds. The caller paces presents with dirty() and
 * untilDue(), since present() itself does not wait.
 */
#include "platform/window/window_presenter.h"

#include <SDL_surface.h>

#include <algorithm>
#include <string>

#include "platform/raster/palette.h"

namespace platform {
namespace {

constexpr int FallbackRefreshRate = 60;

// Maps each EGA value to a pixel in the surface's own format once, so that the table holds only as
// long as that format does.
PixelConverter::Colours coloursFor(const SDL_PixelFormat* format) {
  PixelConverter::Colours colours{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    colours[value] = SDL_MapRGB(format, rgb.r, rgb.g, rgb.b);
  }
  return colours;
}

// Right and bottom are exclusive. With left 8 and scale 2, columns 10 to 20 start at x 28 and are
// 20 wide.
SDL_Rect windowRect(const WindowLayout& layout, const Area& area) {
  return {layout.left + area.left * layout.scale, layout.top + area.top * layout.scale,
          (area.right - area.left) * layout.scale, (area.bottom - area.top) * layout.scale};
}

}  // namespace

// The interval is read through window_, so window_ must stay declared before interval_ in the
// class.
WindowPresenter::WindowPresenter(SDL_Window* window) : window_(window), interval_(refreshInterval()) {}

void WindowPresenter::invalidate() {
  whole_ = true;
  dirty_ = true;
  // The converter must go too: converterFor compares only scale and bytes per pixel, and would
  // keep old colours if a new format had the same pixel size.
  converter_.reset();
  interval_ = refreshInterval();
}

WindowPresenter::Clock::duration WindowPresenter::untilDue() const {
  const Clock::duration elapsed = Clock::now() - lastPresent_;
  // At 60 Hz the interval is about 16.7 ms, so 10 ms after a present about 6.7 ms remain.
  return elapsed >= interval_ ? Clock::duration::zero() : interval_ - elapsed;
}

Result<void> WindowPresenter::present(Framebuffer& screen, const MouseDriver& mouse) {
  // Cleared even if the present fails, so a failure is not tried again until changed() or
  // invalidate() sets it.
  dirty_ = false;
  // Drops any older error, so that the text read below belongs to this call.
  SDL_ClearError();
  // Fetched anew for each present, because SDL's surface pointer is no longer valid after a
  // resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    // Nothing was shown, so the next present shows everything.
    whole_ = true;
    const std::string error = SDL_GetError();
    return Failure{"SDL made no window surface" + (error.empty() ? std::string() : ": " + error)};
  }
  const std::vector<Area>& areas = damage_.take(screen, mouse, whole_);
  // Returning here leaves lastPresent_ alone, so a present with nothing to show does not delay the
  // next one.
  if (areas.empty()) return {};
  const WindowLayout layout = WindowLayout::fit(surface->w, surface->h);
  if (whole_) fillLetterbox(surface, layout);
  rects_.clear();
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (const Area& tiles : areas) {
    const Area area = visibleArea(surface, layout, tiles);
    if (area.empty()) continue;
    draw(surface, layout, screen, mouse, area);
    rects_.push_back(windowRect(layout, area));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // The full update also covers the border, which is not in rects_.
  if (whole_) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
  whole_ = false;
  lastPresent_ = Clock::now();
  return {};
}

// The reference holds until the converter is next rebuilt or reset.
const PixelConverter& WindowPresenter::converterFor(const SDL_Surface* surface, int scale) {
  const int bytesPerPixel = surface->format->BytesPerPixel;
  if (!converter_ || converter_->scale() != scale || converter_->bytesPerPixel() != bytesPerPixel) {
    converter_.emplace(coloursFor(surface->format), bytesPerPixel, scale);
  }
  return *converter_;
}

// Each screen row of the area is converted once into its first window row.
void WindowPresenter::draw(SDL_Surface* surface, const WindowLayout& layout, const Framebuffer& screen,
                           const MouseDriver& mouse, Area area) {
  const PixelConverter& converter = converterFor(surface, layout.scale);
  const int width = area.right - area.left;
  auto* const pixels = static_cast<std::uint8_t*>(surface->pixels);
  const std::ptrdiff_t column = (layout.left + area.left * layout.scale) * surface->format->BytesPerPixel;
  for (int y = area.top; y < area.bottom; ++y) {
    // The row comes with the cursor already on it, so the framebuffer itself is never drawn on.
    const std::uint8_t* values = damage_.row(screen, mouse, y, area.left, width);
    // With top 40 and scale 2, screen row 10 starts at window row 60. Pitch is used instead of
    // width times pixel size because surface rows may be padded.
    std::uint8_t* const out =
        pixels + std::ptrdiff_t{layout.top + y * layout.scale} * surface->pitch + column;
    converter.convert(values, width, out, surface->pitch);
  }
}

// A window smaller than the screen shows its middle at scale 1.
Area WindowPresenter::visibleArea(const SDL_Surface* surface, const WindowLayout& layout, Area area) {
  // A negative left means that many screen columns are cut off. At scale 1, left -20 and a surface
  // 600 wide, columns 20 to 620 remain.
  area.left = std::max(area.left, -layout.left);
  area.top = std::max(area.top, -layout.top);
  area.right = std::min(area.right, (surface->w - layout.left) / layout.scale);
  area.bottom = std::min(area.bottom, (surface->h - layout.top) / layout.scale);
  return area;
}

// The black around the screen: the bands above and below it, and beside it.
void WindowPresenter::fillLetterbox(SDL_Surface* surface, const WindowLayout& layout) {
  const int right = layout.left + ScreenWidth * layout.scale;
  const int bottom = layout.top + ScreenHeight * layout.scale;
  // The side bands span only the screen's height, so no band overlaps another. A window smaller
  // than the screen gives negative sizes, which the test below skips.
  const SDL_Rect bands[] = {{0, 0, surface->w, layout.top},
                            {0, bottom, surface->w, surface->h - bottom},
                            {0, layout.top, layout.left, bottom - layout.top},
                            {right, layout.top, surface->w - right, bottom - layout.top}};
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& band : bands) {
    if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, black);
  }
}

WindowPresenter::Clock::duration WindowPresenter::refreshInterval() const {
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it does not know it; the last test keeps that out of the
  // division.
  const bool known = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0;
  const int rate = known ? mode.refresh_rate : FallbackRefreshRate;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

}  // namespace platform
