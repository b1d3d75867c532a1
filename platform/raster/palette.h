#pragma once

#include <cstdint>

namespace platform {

// The 64 values of a 6-bit EGA colour, and the bits that hold one.
constexpr int ColourCount = 64;
constexpr std::uint8_t ColourMask = ColourCount - 1;

struct Rgb {
  std::uint8_t r, g, b;
};

// A 6-bit EGA colour value: bits from the highest are secondary red, green,
// blue, then primary red, green, blue; primary adds 0xAA, secondary 0x55.
Rgb egaColour(std::uint8_t value);

}  // namespace platform
