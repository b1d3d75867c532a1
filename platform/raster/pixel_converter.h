#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/raster/palette.h"

namespace platform {

// Turns rows of the screen's colour values into a surface's pixels, each
// value through a table of the surface's colours, each pixel repeated scale
// times across and each row scale times down.
class PixelConverter {
 public:
  using Colours = std::array<std::uint32_t, ColourCount>;

  // colours: the surface's pixel for each colour value, of which the first
  // bytesPerPixel bytes in memory are stored.
  // REQUIRES: 1 <= bytesPerPixel <= 4, scale >= 1.
  PixelConverter(const Colours& colours, int bytesPerPixel, int scale);

  // Writes count values as scale rows, each pitch bytes after the one above,
  // the first one from out.
  void convert(const std::uint8_t* values, int count, std::uint8_t* out, std::ptrdiff_t pitch) const;
  int bytesPerPixel() const { return bytes_; }
  int scale() const { return scale_; }

  using Table = std::array<std::uint32_t, 256>;
  using RowFunction = void (*)(const Table&, const std::uint8_t*, int, std::uint8_t*, int);

 private:
  Table table_{};  // by byte, so that no value needs masking first
  int bytes_;
  int scale_;
  RowFunction row_;
};

}  // namespace platform
