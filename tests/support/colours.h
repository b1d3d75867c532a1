#pragma once

#include <cstdint>

// The colours the program draws in, as the tests expect them: the colour
// number the model and the tools hand to the display, and the 6-bit value
// that the screen then holds.
inline constexpr std::int16_t EraseColour = 0;
inline constexpr std::int16_t ElementColour = 6;   // light grey
inline constexpr std::int16_t OutlineColour = 12;  // light red
inline constexpr std::int16_t HandleColour = 14;   // yellow

inline constexpr std::uint8_t BlankValue = 0;
inline constexpr std::uint8_t ElementValue = 7;
inline constexpr std::uint8_t OutlineValue = 60;
inline constexpr std::uint8_t HandleValue = 62;
inline constexpr std::uint8_t WhiteValue = 63;  // the cursor's bright part
