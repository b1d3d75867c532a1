/*
 * Saves screens and small images as PNG files and reads them back, with loadPng for screens and
 * with libpng's own reader for images, so that the saver is also judged by a reader it does not
 * share. Files that loadPng must refuse are built by libpng, as plain text, or by cutting a saved
 * picture short. Saving is also made to fail, by a missing folder and by a value that is no
 * colour, to check the reason given.
 */
#include "platform/files/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/palette.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::Framebuffer;

// Every value, in a pattern that differs from row to row.
std::unique_ptr<Framebuffer> everyValue() {
  // Pixel (0, 0) holds 0, (0, 1) holds 3 and (5, 5) holds 20. As each row starts 3 further on, a
  // row that is lost or swapped with its neighbour shows.
  auto picture = std::make_unique<Framebuffer>();
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    for (int x = 0; x < platform::ScreenWidth; ++x)
      picture->at(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 64);
  }
  return picture;
}

// Foreign files, written through libpng's own simple interface.
bool writeImage(const std::string& path, png_uint_32 format, int width, int height, int paletteShift) {
  // The pixels are all bytes of 1, as the contents do not matter. With a paletteShift of 5, entry
  // 0 gets colour 5 and entry 63 gets colour 4, so an index no longer stands for its own colour.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.format = format;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  const bool indexed = (format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image), 1);
  std::vector<png_byte> colours;
  for (int value = 0; value < 64; ++value) {
    const platform::Rgb rgb = platform::egaColour(static_cast<std::uint8_t>((value + paletteShift) % 64));
    colours.insert(colours.end(), {rgb.r, rgb.g, rgb.b});
  }
  // libpng must know the number of palette entries before it writes an indexed image; for
  // truecolour the colours built above go unused.
  if (indexed) image.colormap_entries = 64;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                 indexed ? colours.data() : nullptr) != 0;
}

// The picture is saved whole and then halved, so the file begins as the saver wrote it and fails
// for its missing end.
std::string truncatedCopyOfOurs(const std::string& path) {
  EXPECT_TRUE(platform::savePng(*everyValue(), path));
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  return path;
}

}  // namespace

TEST(PngFile, SavedPictureLoadsBackExactly) {
  const auto saved = everyValue();
  const std::string path = scratchPath("round_trip.png");
  ASSERT_TRUE(platform::savePng(*saved, path));
  auto loaded = std::make_unique<Framebuffer>();
  ASSERT_TRUE(platform::loadPng(path, *loaded));
  EXPECT_TRUE(*loaded == *saved);
}

// Each file is made inside the loop, after SCOPED_TRACE, so that a failure while making it is also
// reported under the case's name.
TEST(PngFile, FilesThatAreNotOursFailAndLeaveThePictureAlone) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
  };
  const std::vector<Case> cases = {
      {"missing file", [] { return scratchPath("does_not_exist.png"); }},
      {"text file",
       [] {
         const std::string path = scratchPath("text.png");
         std::ofstream(path) << "not a picture\n";
         return path;
       }},
      {"truecolour 640x480",
       [] {
         const std::string path = scratchPath("rgb.png");
         EXPECT_TRUE(writeImage(path, PNG_FORMAT_RGB, 640, 480, 0));
         return path;
       }},
      {"paletted 320x200",
       [] {
         const std::string path = scratchPath("small.png");
         EXPECT_TRUE(writeImage(path, PNG_FORMAT_RGB_COLORMAP, 320, 200, 0));
         return path;
       }},
      {"paletted 640x480 with other colours",
       [] {
         const std::string path = scratchPath("other_palette.png");
         EXPECT_TRUE(writeImage(path, PNG_FORMAT_RGB_COLORMAP, 640, 480, 5));
         return path;
       }},
      {"truncated picture of ours", [] { return truncatedCopyOfOurs(scratchPath("truncated.png")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    auto picture = std::make_unique<Framebuffer>();
    // A fill of 17 shows any write to the first or last pixel. It matters most for the truncated
    // picture, whose first pixel is 0: a loader decoding straight into the caller's picture would
    // change it before reaching the cut.
    picture->pixels.fill(17);
    EXPECT_FALSE(platform::loadPng(path, *picture));
    EXPECT_EQ(picture->pixels[0], 17);
    EXPECT_EQ(picture->pixels.back(), 17);
  }
}

// Icons are written at their own sizes; any PNG reader sees the EGA colours.
TEST(PngFile, ImageOfAnySizeSavesWithItsSizeAndColours) {
  // The empty last field means no transparent colour. The 15 pixels take the values 0, 4, 8 up to
  // 56, all within the 64 colours.
  platform::ColourImage image{5, 3, {}, {}};
  for (int i = 0; i < image.width * image.height; ++i)
    image.pixels.push_back(static_cast<std::uint8_t>(i * 4));
  const std::string path = scratchPath("small_image.png");
  ASSERT_TRUE(platform::savePng(image, path));

  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&read, path.c_str()), 0) << read.message;
  EXPECT_EQ(read.width, 5U);
  EXPECT_EQ(read.height, 3U);
  // The format asked for here decides what libpng converts to and how large PNG_IMAGE_SIZE is, so
  // it is set after the header is read and before the buffer is sized.
  read.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(read));
  ASSERT_NE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr), 0) << read.message;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const platform::Rgb expected = platform::egaColour(image.pixels[i]);
    EXPECT_EQ(rgb[3 * i], expected.r) << "pixel " << i;
    EXPECT_EQ(rgb[3 * i + 1], expected.g) << "pixel " << i;
    EXPECT_EQ(rgb[3 * i + 2], expected.b) << "pixel " << i;
  }
}

// An icon's background lets the desktop show through.
TEST(PngFile, ImageWithATransparentColourLetsItShowWhatIsBehind) {
  // The last field names value 0 as the transparent one, so the first pixel should vanish while 4
  // and 14 stay opaque.
  const platform::ColourImage image{3, 1, {0, 4, 14}, 0};
  const std::string path = scratchPath("transparent_image.png");
  ASSERT_TRUE(platform::savePng(image, path));

  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&read, path.c_str()), 0) << read.message;
  read.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(read));
  ASSERT_NE(png_image_finish_read(&read, nullptr, rgba.data(), 0, nullptr), 0) << read.message;
  // Only the alpha of the first pixel is checked, as the colour of a fully transparent pixel is
  // not seen.
  EXPECT_EQ(rgba[3], 0) << "the transparent colour";
  for (std::size_t i = 1; i < image.pixels.size(); ++i) {
    const platform::Rgb expected = platform::egaColour(image.pixels[i]);
    EXPECT_EQ(rgba[4 * i], expected.r) << "pixel " << i;
    EXPECT_EQ(rgba[4 * i + 1], expected.g) << "pixel " << i;
    EXPECT_EQ(rgba[4 * i + 2], expected.b) << "pixel " << i;
    EXPECT_EQ(rgba[4 * i + 3], 255) << "pixel " << i;
  }
}

TEST(PngFile, SavingFailsWithTheReasonWhenTheFileCannotBeWritten) {
  // The folder is never made, so opening the file fails and the system's own message must come
  // through as the reason.
  const auto saved = platform::savePng(Framebuffer{}, scratchPath("no_such_directory/picture.png"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.reason(), "No such file or directory");
}

TEST(PngFile, SavingRefusesValuesThatAreNoColour) {
  auto picture = std::make_unique<Framebuffer>();
  // Colours run from 0 to 63, so 64 is the first value outside them; a single such pixel is enough
  // to refuse the whole picture.
  picture->at(5, 5) = 64;
  const auto screen = platform::savePng(*picture, scratchPath("bad_value.png"));
  ASSERT_FALSE(screen);
  EXPECT_EQ(screen.reason(), "the picture holds values that are no colour");
  // The same rule holds for images of other sizes: 0 is a colour, 64 beside it is not.
  const platform::ColourImage image{2, 1, {0, 64}, {}};
  const auto other = platform::savePng(image, scratchPath("bad_image_value.png"));
  ASSERT_FALSE(other);
  EXPECT_EQ(other.reason(), "the picture holds values that are no colour");
}
