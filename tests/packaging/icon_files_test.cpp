#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files/png_file.h"
#include "platform/raster/palette.h"

namespace {

// The square of the replayed icon screen that the icons magnify.
constexpr int IconSquare = 16;

// The screen's background, which the icon lets the desktop show through.
constexpr std::uint8_t Background = 0;

// The icon's pixel at x, y: the square's own, each screen pixel magnified
// by the largest whole factor that fits, centred; transparent around it and
// where the screen shows its background.
struct Expected {
  platform::Rgb colour;
  bool opaque;
};

Expected expectedPixel(const platform::Framebuffer& screen, int size, int x, int y) {
  const int factor = size / IconSquare;
  const int margin = (size - factor * IconSquare) / 2;
  const int inside = factor * IconSquare;
  if (x < margin || y < margin || x >= margin + inside || y >= margin + inside) return {{0, 0, 0}, false};
  const std::uint8_t value = screen.at((x - margin) / factor, (y - margin) / factor);
  return {platform::egaColour(value), value != Background};
}

// Every size is the same picture the program drew, each of its pixels a
// whole number of icon pixels (a 24-pixel icon is the 16-pixel picture with
// a border), read here by libpng's own reader.
TEST(IconFiles, EachSizeIsTheReplayedSquareMagnifiedByWholePixelsOnATransparentBackground) {
  auto screen = std::make_unique<platform::Framebuffer>();
  ASSERT_TRUE(platform::loadPng(ICON_SCREEN, *screen));
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string path = std::string(ICON_FOLDER) + "/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/" DIAGRAM_DESKTOP_ID ".png";
    SCOPED_TRACE(path);
    png_image icon{};
    icon.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&icon, path.c_str()), 0) << icon.message;
    ASSERT_EQ(icon.width, static_cast<png_uint_32>(size));
    ASSERT_EQ(icon.height, static_cast<png_uint_32>(size));
    icon.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(icon));
    ASSERT_NE(png_image_finish_read(&icon, nullptr, rgba.data(), 0, nullptr), 0) << icon.message;
    int differing = 0;
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Expected expected = expectedPixel(*screen, size, x, y);
        const png_byte* actual = &rgba[4 * static_cast<std::size_t>(y * size + x)];
        if (expected.opaque) {
          ++opaque;
          differing += actual[0] != expected.colour.r || actual[1] != expected.colour.g ||
                       actual[2] != expected.colour.b || actual[3] != 255;
        } else {
          differing += actual[3] != 0;
        }
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(opaque, 0) << "the icon shows the drawing";
  }
}

}  // namespace
