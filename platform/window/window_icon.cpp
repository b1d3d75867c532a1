/*
 * Turns the icon's EGA colour values into opaque ARGB pixels and hands them to SDL as the window's
 * icon.
 */
#include "platform/window/window_icon.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/palette.h"
#include "platform/window/window_icon_pixels.h"

namespace platform {

void setWindowIcon(SDL_Window* window) {
  std::vector<std::uint32_t> argb;
  argb.reserve(static_cast<std::size_t>(IconSize) * IconSize);
  for (int i = 0; i < IconSize * IconSize; ++i) {
    const Rgb rgb = egaColour(IconPixels[i]);
    argb.push_back(0xFF000000U | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b);
  }
  // The surface uses argb's memory without copying it, so the vector must outlive the surface; a
  // row is four bytes a pixel.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), IconSize, IconSize, 32, IconSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  // A window without its icon still works.
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace platform
