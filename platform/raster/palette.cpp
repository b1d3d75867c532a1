/*
 * Each channel joins a primary bit and the secondary bit three places above it, giving 0x00, 0x55,
 * 0xAA or 0xFF.
 */
#include "platform/raster/palette.h"

namespace platform {
namespace {

std::uint8_t channel(std::uint8_t value, int primaryBit, int secondaryBit) {
  const bool primary = (value >> primaryBit) & 1;
  const bool secondary = (value >> secondaryBit) & 1;
  return static_cast<std::uint8_t>((primary ? 0xAA : 0) + (secondary ? 0x55 : 0));
}

}  // namespace

// Value 0x14 gives red 0xAA, green 0x55, blue 0.
Rgb egaColour(std::uint8_t value) {
  return Rgb{channel(value, 2, 5), channel(value, 1, 4), channel(value, 0, 3)};
}

}  // namespace platform
