#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/png_file.h"
#include "platform/raster/palette.h"

namespace {

// The square of the replayed icon screen that the icons magnify.
constexpr int IconSquare = 16;

// Every size is the same picture the program drew, each of its pixels one
// screen pixel, read here by libpng's own reader.
TEST(IconFiles, EachSizeIsTheReplayedSquareMagnifiedWithoutSmoothing) {
  auto screen = std::make_unique<platform::Framebuffer>();
  ASSERT_TRUE(platform::loadPng(ICON_SCREEN, *screen));
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string path =
        std::string(ICON_FOLDER) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/diagram.png";
    SCOPED_TRACE(path);
    png_image icon{};
    icon.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&icon, path.c_str()), 0) << icon.message;
    ASSERT_EQ(icon.width, static_cast<png_uint_32>(size));
    ASSERT_EQ(icon.height, static_cast<png_uint_32>(size));
    icon.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(icon));
    ASSERT_NE(png_image_finish_read(&icon, nullptr, rgb.data(), 0, nullptr), 0) << icon.message;
    int differing = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const platform::Rgb expected =
            platform::egaColour(screen->at(x * IconSquare / size, y * IconSquare / size));
        const png_byte* actual = &rgb[3 * static_cast<std::size_t>(y * size + x)];
        differing += actual[0] != expected.r || actual[1] != expected.g || actual[2] != expected.b;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
