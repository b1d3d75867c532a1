#pragma once

#include <array>
#include <cstdint>

#include "platform/raster/damage.h"
#include "platform/raster/screen.h"

namespace platform {

// One byte a pixel, each a 6-bit EGA colour value.
struct Framebuffer {
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels{};
  // What the rasters drew since the picture was last shown. Ignored unless a
  // host shows the picture in parts.
  Damage damage{Damage::Mode::Ignore};

  static constexpr bool onScreen(int x, int y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
  }
  // REQUIRES: onScreen(x, y).
  std::uint8_t& at(int x, int y) { return pixels[y * ScreenWidth + x]; }
  std::uint8_t at(int x, int y) const { return pixels[y * ScreenWidth + x]; }

  // The same picture, whatever has been shown of it.
  bool operator==(const Framebuffer& other) const { return pixels == other.pixels; }
};

}  // namespace platform
