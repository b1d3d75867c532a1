/*
 * Loads PNG files through libpng's simplified interface and compares pictures with a tolerance of
 * one pixel. The comparison runs one way: lit pixels that only the second picture has go unnoticed
 * unless it is repeated with the arguments swapped.
 */
#include "tests/support/rgb_picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>

std::optional<RgbPicture> RgbPicture::read(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  RgbPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // The size depends on image.format, so the format must be set first.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // Transparent pixels (none in the pictures read here) would come out black.
  const png_color black{0, 0, 0};
  if (png_image_finish_read(&image, &black, picture.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

bool RgbPicture::sameColour(int x, int y, const RgbPicture& other, int otherX, int otherY) const {
  return std::memcmp(at(x, y), other.at(otherX, otherY), 3) == 0;
}

Unmatched unmatchedWithinOnePixel(const RgbPicture& picture, const RgbPicture& other) {
  Unmatched unmatched;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.lit(x, y)) continue;
      bool found = false;
      // The search is clipped to other's bounds, so the sizes may differ; for (0,0) it covers rows
      // and columns 0 to 1.
      for (int oy = std::max(0, y - 1); !found && oy <= std::min(other.height - 1, y + 1); ++oy) {
        for (int ox = std::max(0, x - 1); !found && ox <= std::min(other.width - 1, x + 1); ++ox) {
          found = picture.sameColour(x, y, other, ox, oy);
        }
      }
      if (found) continue;
      // The count goes on after the text stops at five positions.
      if (++unmatched.count <= 5) unmatched.first += " " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return unmatched;
}
