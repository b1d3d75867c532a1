#pragma once

#include <cstdint>

namespace platform {

// The icon's pixels, written at build time by icon-maker from the icon
// script's picture: IconSize rows of IconSize 6-bit EGA colour values.
extern const int IconSize;
extern const std::uint8_t IconPixels[];

}  // namespace platform
