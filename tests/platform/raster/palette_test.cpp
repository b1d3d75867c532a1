/*
 * Checks how platform::egaColour turns a six-bit colour value into red, green and blue. One test
 * compares chosen values with known colours, the other requires that no two of the 64 values share
 * a colour.
 */
#include "platform/raster/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(EgaPalette, ColourValuesShowAsTheirEgaColours) {
  struct Case {
    int value;
    const char* name;
    int r, g, b;
  };
  // In these rows bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the
  // same three. So 20, which is 16 + 4, gives green 0x55 and red 0xAA: brown.
  const std::vector<Case> cases = {
      {0, "black", 0x00, 0x00, 0x00},
      {1, "blue", 0x00, 0x00, 0xAA},
      {2, "green", 0x00, 0xAA, 0x00},
      {4, "red", 0xAA, 0x00, 0x00},
      {7, "light grey", 0xAA, 0xAA, 0xAA},
      {20, "brown", 0xAA, 0x55, 0x00},
      {56, "dark grey", 0x55, 0x55, 0x55},
      {57, "light blue", 0x55, 0x55, 0xFF},
      {60, "light red", 0xFF, 0x55, 0x55},
      {62, "yellow", 0xFF, 0xFF, 0x55},
      {63, "white", 0xFF, 0xFF, 0xFF},
      {32, "secondary red alone", 0x55, 0x00, 0x00},
      {16, "secondary green alone", 0x00, 0x55, 0x00},
      {8, "secondary blue alone", 0x00, 0x00, 0x55},
  };
  for (const Case& c : cases) {
    const platform::Rgb rgb = platform::egaColour(static_cast<std::uint8_t>(c.value));
    EXPECT_EQ(rgb.r, c.r) << c.name;
    EXPECT_EQ(rgb.g, c.g) << c.name;
    EXPECT_EQ(rgb.b, c.b) << c.name;
  }
}

TEST(EgaPalette, AllSixtyFourValuesAreDistinctColours) {
  std::vector<int> seen;
  for (int value = 0; value < 64; ++value) {
    const platform::Rgb rgb = platform::egaColour(static_cast<std::uint8_t>(value));
    // Packed as 0xRRGGBB, equal colours become equal numbers, which sorting then puts side by
    // side.
    seen.push_back(rgb.r << 16 | rgb.g << 8 | rgb.b);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}
