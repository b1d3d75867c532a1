#include "platform/raster/pixel_converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::PixelConverter;

// Each value's colour, its bytes written one pixel at a time, scale times
// across and down; the bytes around stay as they were.
TEST(PixelConverter, RowsMatchAPixelByPixelCopyAtEveryScaleAndPixelSize) {
  PixelConverter::Colours colours{};
  for (std::size_t value = 0; value < colours.size(); ++value) {
    colours[value] = 0x01020304u * static_cast<std::uint32_t>(value + 1);
  }
  std::vector<std::uint8_t> values;
  for (int i = 0; i < 77; ++i) values.push_back(static_cast<std::uint8_t>((i * 37) % 64));
  values.push_back(0xFF);  // bits above the colour's are not looked at
  const int count = static_cast<int>(values.size());
  for (int bytes = 1; bytes <= 4; ++bytes) {
    for (int scale = 1; scale <= 5; ++scale) {
      const std::ptrdiff_t pitch = count * scale * bytes + 13;
      std::vector<std::uint8_t> expected(static_cast<std::size_t>(pitch * scale), 0xEE);
      for (int row = 0; row < scale; ++row) {
        for (int x = 0; x < count * scale; ++x) {
          std::memcpy(&expected[row * pitch + x * bytes], &colours[values[x / scale] % 64], bytes);
        }
      }
      std::vector<std::uint8_t> actual(expected.size(), 0xEE);
      PixelConverter(colours, bytes, scale).convert(values.data(), count, actual.data(), pitch);
      EXPECT_EQ(actual, expected) << bytes << " bytes a pixel, scale " << scale;
    }
  }
}

}  // namespace
