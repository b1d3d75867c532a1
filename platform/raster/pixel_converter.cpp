#include "platform/raster/pixel_converter.h"

#include <cstring>

namespace platform {
namespace {

// The first row, pixel by pixel: one load from the table and Repeat stores
// of a fixed size, with no branch on the pixel. Repeat 0 takes the scale as
// it comes, for the scales too large to be common.
template <int Bytes, int Repeat>
void convertRow(const PixelConverter::Table& table, const std::uint8_t* values, int count, std::uint8_t* out,
                int scale) {
  const int repeat = Repeat > 0 ? Repeat : scale;
  for (int x = 0; x < count; ++x) {
    const std::uint32_t colour = table[values[x]];
    for (int i = 0; i < repeat; ++i, out += Bytes) std::memcpy(out, &colour, Bytes);
  }
}

template <int Bytes>
PixelConverter::RowFunction rowFunctionFor(int scale) {
  if (scale == 1) return convertRow<Bytes, 1>;
  if (scale == 2) return convertRow<Bytes, 2>;
  return convertRow<Bytes, 0>;
}

PixelConverter::RowFunction rowFunctionFor(int bytesPerPixel, int scale) {
  switch (bytesPerPixel) {
    case 1:
      return rowFunctionFor<1>(scale);
    case 2:
      return rowFunctionFor<2>(scale);
    case 3:
      return rowFunctionFor<3>(scale);
    default:
      return rowFunctionFor<4>(scale);
  }
}

}  // namespace

PixelConverter::PixelConverter(const Colours& colours, int bytesPerPixel, int scale)
    : bytes_(bytesPerPixel), scale_(scale), row_(rowFunctionFor(bytesPerPixel, scale)) {
  for (std::size_t value = 0; value < table_.size(); ++value) table_[value] = colours[value % ColourCount];
}

// The other rows of the scale are copies of the first.
void PixelConverter::convert(const std::uint8_t* values, int count, std::uint8_t* out,
                             std::ptrdiff_t pitch) const {
  row_(table_, values, count, out, scale_);
  const auto rowBytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(scale_ * bytes_);
  for (int i = 1; i < scale_; ++i) std::memcpy(out + i * pitch, out, rowBytes);
}

}  // namespace platform
