/*
 * Finds the installed host's window, if that host is a WindowHost, and reads its layout and pixels
 * from the SDL surface. The window is looked up anew on each call, so no pointer outlives a closed
 * window here.
 */
#include "platform/window/window_view.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/window/window_host.h"

namespace platform {
namespace {

SDL_Window* shownWindow() {
  if (!hostInstalled()) return nullptr;
  const auto* host = dynamic_cast<const WindowHost*>(&currentHost());
  return host != nullptr ? host->window() : nullptr;
}

}  // namespace

bool windowShown() { return shownWindow() != nullptr; }

WindowLayout windowLayout() {
  const SDL_Surface* surface = SDL_GetWindowSurface(shownWindow());
  return WindowLayout::fit(surface->w, surface->h);
}

std::optional<Rgb> windowPixel(int windowX, int windowY) {
  SDL_Window* window = shownWindow();
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || windowX < 0 || windowY < 0 || windowX >= surface->w || windowY >= surface->h) {
    return std::nullopt;
  }
  const int bytesPerPixel = surface->format->BytesPerPixel;
  Uint32 value = 0;
  // A pixel may be narrower than value and need not be aligned for a Uint32, so just its own bytes
  // are copied over the zeroed value.
  std::memcpy(
      &value,
      static_cast<const std::uint8_t*>(surface->pixels) + windowY * surface->pitch + windowX * bytesPerPixel,
      bytesPerPixel);
  Rgb rgb{};
  SDL_GetRGB(value, surface->format, &rgb.r, &rgb.g, &rgb.b);
  return rgb;
}

}  // namespace platform
