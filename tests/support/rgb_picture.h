#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Any PNG, whoever wrote it (another program's rendering, a magnified
// picture), read as 8-bit RGB.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row

  // nullopt when path holds no PNG.
  static std::optional<RgbPicture> read(const std::string& path);

  const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  bool lit(int x, int y) const { return at(x, y)[0] != 0 || at(x, y)[1] != 0 || at(x, y)[2] != 0; }
  bool sameColour(int x, int y, const RgbPicture& other, int otherX, int otherY) const;
};

// The lit pixels of picture that have no pixel of the same colour in other
// within one pixel (in both axes), as "x,y" for a failure message, at most
// a few of them, and how many there are.
struct Unmatched {
  std::size_t count = 0;
  std::string first;
};
Unmatched unmatchedWithinOnePixel(const RgbPicture& picture, const RgbPicture& other);
