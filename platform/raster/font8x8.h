#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int GlyphSize = 8;

// One row a byte, the leftmost pixel in the highest bit.
using Glyph = std::array<std::uint8_t, GlyphSize>;

// The built-in font's glyph for a character; printable ASCII (32..126) only,
// any other character comes out blank.
const Glyph& glyphFor(unsigned char character);

}  // namespace platform
