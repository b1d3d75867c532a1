#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// One byte a pixel, each a 6-bit EGA colour value.
struct Framebuffer {
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels{};

  static constexpr bool onScreen(int x, int y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
  }
  // REQUIRES: onScreen(x, y).
  std::uint8_t& at(int x, int y) { return pixels[y * ScreenWidth + x]; }
  std::uint8_t at(int x, int y) const { return pixels[y * ScreenWidth + x]; }

  bool operator==(const Framebuffer&) const = default;
};

}  // namespace platform
