#pragma once

#include <cstdint>

namespace platform {

struct Rgb {
  std::uint8_t r, g, b;
};

// A 6-bit EGA colour value: bits from the highest are secondary red, green,
// blue, then primary red, green, blue; primary adds 0xAA, secondary 0x55.
Rgb egaColour(std::uint8_t value);

}  // namespace platform
