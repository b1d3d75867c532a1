#include "platform/window/window_presenter.h"

#include <SDL_surface.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/raster/palette.h"

namespace platform {
namespace {

constexpr int FallbackRefreshRate = 60;

using SurfaceColours = std::array<Uint32, ColourCount>;

SurfaceColours coloursFor(const SDL_PixelFormat* format) {
  SurfaceColours colours{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    colours[value] = SDL_MapRGB(format, rgb.r, rgb.g, rgb.b);
  }
  return colours;
}

bool rowDiffers(const Framebuffer& a, const Framebuffer& b, int y) {
  return std::memcmp(&a.pixels[y * ScreenWidth], &b.pixels[y * ScreenWidth], ScreenWidth) != 0;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window) : window_(window), interval_(refreshInterval()) {}

void WindowPresenter::invalidate() {
  whole_ = true;
  dirty_ = true;
  interval_ = refreshInterval();
}

WindowPresenter::Clock::duration WindowPresenter::untilDue() const {
  const Clock::duration elapsed = Clock::now() - lastPresent_;
  return elapsed >= interval_ ? Clock::duration::zero() : interval_ - elapsed;
}

void WindowPresenter::present(const Framebuffer& picture) {
  dirty_ = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const WindowLayout layout = WindowLayout::fit(surface->w, surface->h);
  const Region region = visibleRegion(
      surface, layout, whole_ ? Region{0, 0, ScreenWidth, ScreenHeight} : changedRegion(picture));
  if (region.empty() && !whole_) return;
  if (whole_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (!region.empty()) draw(surface, layout, picture, region);
  if (whole_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect rect = {layout.left + region.left * layout.scale, layout.top + region.top * layout.scale,
                           (region.right - region.left) * layout.scale,
                           (region.bottom - region.top) * layout.scale};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
  shown_ = picture;
  whole_ = false;
  lastPresent_ = Clock::now();
}

WindowPresenter::Region WindowPresenter::changedRegion(const Framebuffer& picture) const {
  Region region{ScreenWidth, ScreenHeight, 0, 0};
  for (int y = 0; y < ScreenHeight; ++y) {
    if (!rowDiffers(picture, shown_, y)) continue;
    region.top = std::min(region.top, y);
    region.bottom = y + 1;
    for (int x = 0; x < ScreenWidth; ++x) {
      if (picture.at(x, y) == shown_.at(x, y)) continue;
      region.left = std::min(region.left, x);
      region.right = std::max(region.right, x + 1);
    }
  }
  return region;
}

// Each screen pixel becomes a square of scale by scale: the first window row
// of a screen row is drawn, the others copied from it.
void WindowPresenter::draw(SDL_Surface* surface, const WindowLayout& layout, const Framebuffer& picture,
                           Region region) {
  const SurfaceColours colours = coloursFor(surface->format);
  const int bytesPerPixel = surface->format->BytesPerPixel;
  const int scale = layout.scale;
  const std::size_t rowBytes = static_cast<std::size_t>((region.right - region.left) * scale * bytesPerPixel);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = region.top; y < region.bottom; ++y) {
    const int windowY = layout.top + y * scale;
    std::uint8_t* first =
        pixels + windowY * surface->pitch + (layout.left + region.left * scale) * bytesPerPixel;
    std::uint8_t* out = first;
    for (int x = region.left; x < region.right; ++x) {
      const Uint32 colour = colours[picture.at(x, y) % ColourCount];
      for (int i = 0; i < scale; ++i, out += bytesPerPixel) std::memcpy(out, &colour, bytesPerPixel);
    }
    for (int i = 1; i < scale; ++i) std::memcpy(first + i * surface->pitch, first, rowBytes);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// A window smaller than the screen shows its middle at scale 1.
WindowPresenter::Region WindowPresenter::visibleRegion(const SDL_Surface* surface, const WindowLayout& layout,
                                                       Region region) {
  region.left = std::max(region.left, -layout.left);
  region.top = std::max(region.top, -layout.top);
  region.right = std::min(region.right, (surface->w - layout.left) / layout.scale);
  region.bottom = std::min(region.bottom, (surface->h - layout.top) / layout.scale);
  return region;
}

WindowPresenter::Clock::duration WindowPresenter::refreshInterval() const {
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(window_);
  const bool known = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0;
  const int rate = known ? mode.refresh_rate : FallbackRefreshRate;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

}  // namespace platform
