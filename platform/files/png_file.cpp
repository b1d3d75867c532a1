/*
 * Writes pictures as 8-bit palette PNGs and reads back those with the screen's exact shape and
 * palette. The saving functions reduce their source to one borrowed view of pixels, check it, let
 * libpng write it through an OutputFile, and commit only once the whole image is out. Loading runs
 * the same palette the other way, as a test of whether the file fits. Since libpng leaves by
 * longjmp on an error, whatever owns memory is made by the callers of the two functions that drive
 * it.
 */
#include "platform/files/png_file.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/files/picture_session.h"
#include "platform/raster/palette.h"

namespace platform {
namespace {

// A pixel's value is its palette index, so the entries must stay in colour order.
std::array<png_color, ColourCount> egaPalette() {
  std::array<png_color, ColourCount> palette{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    palette[static_cast<std::size_t>(value)] = png_color{rgb.r, rgb.g, rgb.b};
  }
  return palette;
}

// The pixels of a picture to be written, whatever holds them.
struct Pixels {
  // Borrowed: the pixels, and the chunk's text below, must outlive this view. There must be width
  // times height values, row after row without gaps.
  const std::uint8_t* values;
  int width;
  int height;
  std::optional<std::uint8_t> transparent{};
  int scale = 1;
  const std::string* textChunk = nullptr;  // a zTXt chunk's data, or null

  const png_byte* row(int y) const { return values + static_cast<std::ptrdiff_t>(y) * width; }
  // Besides keeping pixels within the palette, this keeps the transparent colour within the alpha
  // table that it indexes during writing.
  bool holdColourValues() const {
    const auto isColour = [](std::uint8_t value) { return value < ColourCount; };
    return std::all_of(values, values + static_cast<std::ptrdiff_t>(width) * height, isColour) &&
           (!transparent || isColour(*transparent));
  }
};

Pixels pixelsOf(const Framebuffer& picture) { return {picture.pixels.data(), ScreenWidth, ScreenHeight}; }

bool holdsColourValues(const Framebuffer& picture) { return pixelsOf(picture).holdColourValues(); }

png_byte* row(Framebuffer& picture, int y) { return &picture.pixels[y * ScreenWidth]; }

// A file that is not ours is an answer, not an error worth printing.
[[noreturn]] void failQuietly(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void writeData(png_structp png, png_bytep data, png_size_t size) {
  // png_error() does not return. The file keeps the system's reason, which savePixels() reports
  // afterwards.
  if (!static_cast<OutputFile*>(png_get_io_ptr(png))->write(data, size)) png_error(png, "write");
}
// Nothing is pushed out midway, as the file is finished by commit().
void flushNothing(png_structp /*png*/) {}

// Each row written scale times, each of its pixels scale times over.
void writeRows(png_structp png, const Pixels& picture, png_byte* wideRow) {
  for (int y = 0; y < picture.height; ++y) {
    const png_byte* row = picture.row(y);
    if (picture.scale > 1) {
      // At scale 3, x from 0 to 2 takes pixel 0 and x from 3 to 5 takes pixel 1. The wide row is
      // filled once and written three times.
      for (int x = 0; x < picture.width * picture.scale; ++x) wideRow[x] = row[x / picture.scale];
      row = wideRow;
    }
    for (int copy = 0; copy < picture.scale; ++copy) png_write_row(png, row);
  }
}

// libpng reports errors by longjmp back here, so nothing between setjmp and
// the end of these two functions may need a destructor.
bool writeIndexed(OutputFile& file, const Pixels& picture, const png_color* palette, png_byte* wideRow) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null info covers the failure of either creation, and is tested first because setjmp needs a
  // valid png. After an error inside libpng, control comes back to this line with a nonzero result
  // and takes the same exit.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, writeData, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width * picture.scale),
               static_cast<png_uint_32>(picture.height * picture.scale), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, ColourCount);
  // Every colour opaque up to the transparent one.
  std::array<png_byte, ColourCount> alpha{};
  if (picture.transparent) {
    alpha.fill(255);
    alpha[*picture.transparent] = 0;
    // Only entries up to the transparent one are stored, since PNG takes those left out as opaque.
    // For colour 0 that is a single entry; for colour 5 it is six, five of 255 and a 0.
    png_set_tRNS(png, info, alpha.data(), *picture.transparent + 1, nullptr);
  }
  png_write_info(png, info);
  if (picture.textChunk != nullptr) {
    // libpng adds the length and the CRC itself, so the text holds only the chunk's data.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("zTXt"),
                    reinterpret_cast<png_const_bytep>(picture.textChunk->data()), picture.textChunk->size());
  }
  writeRows(png, picture, wideRow);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool isOurs(png_structp png, png_infop info, const png_color* expected) {
  png_colorp palette = nullptr;
  int entries = 0;
  // The size must match before any row is read, because rows go straight into a framebuffer of
  // fixed width and a wider image would run past its end.
  const bool shaped = png_get_image_width(png, info) == ScreenWidth &&
                      png_get_image_height(png, info) == ScreenHeight && png_get_bit_depth(png, info) == 8 &&
                      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                      png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (!shaped || png_get_PLTE(png, info, &palette, &entries) == 0 || entries != ColourCount) return false;
  for (int i = 0; i < ColourCount; ++i) {
    const png_color& a = palette[i];
    const png_color& b = expected[i];
    if (a.red != b.red || a.green != b.green || a.blue != b.blue) return false;
  }
  return true;
}

bool readIndexed(std::FILE* file, Framebuffer& picture, const png_color* palette) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const bool ours = isOurs(png, info, palette);
  // A file of another form skips the reading but still reaches the release of libpng's structures.
  for (int y = 0; ours && y < ScreenHeight; ++y) png_read_row(png, row(picture, y), nullptr);
  if (ours) png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return ours;
}

Result<void> savePixels(const Pixels& picture, OutputFile& file) {
  // Both checks come before the first byte goes out, so a picture refused here writes nothing to
  // the file.
  if (!picture.holdColourValues()) return Failure{"the picture holds values that are no colour"};
  if (picture.scale < 1 || picture.scale > PngForm::LargestScale) return Failure{"no such scale"};
  const auto palette = egaPalette();
  // Made here: nothing between libpng's setjmp and its end may own memory.
  std::vector<png_byte> wideRow(static_cast<std::size_t>(picture.width) *
                                static_cast<std::size_t>(picture.scale));
  if (!writeIndexed(file, picture, palette.data(), wideRow.data())) {
    // Without a reason from the file, the error arose in libpng rather than in writing.
    return file.reason().empty() ? Failure{"the PNG library failed"} : file.failure();
  }
  if (!file.commit()) return file.failure();
  return {};
}

Result<void> savePixels(const Pixels& picture, const std::string& path) {
  const Result<std::unique_ptr<OutputFile>> file = openOutputFile(path);
  if (!file) return file.failure();
  return savePixels(picture, **file);
}

}  // namespace

Result<void> savePng(const Framebuffer& picture, const std::string& path, const PngForm& form) {
  const Result<std::unique_ptr<OutputFile>> file = openOutputFile(path);
  if (!file) return file.failure();
  return savePng(picture, **file, form);
}

Result<void> savePng(const Framebuffer& picture, OutputFile& file, const PngForm& form) {
  Pixels pixels = pixelsOf(picture);
  pixels.scale = form.scale;
  // The chunk is a local that the view points to, so it has to live until savePixels() returns. It
  // is attached only when there is a session, as the prefix alone would pass for one.
  const std::string chunk = sessionTextChunk(form.session);
  if (!form.session.empty()) pixels.textChunk = &chunk;
  return savePixels(pixels, file);
}

Result<void> savePng(const ColourImage& image, const std::string& path) {
  // The image's pixels must number width times height, since only their values are checked.
  return savePixels(Pixels{image.pixels.data(), image.width, image.height, image.transparent}, path);
}

Result<void> loadPng(const std::string& path, Framebuffer& picture) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return systemFailure();
  const auto palette = egaPalette();
  // Reading goes into a separate framebuffer, so the caller's picture stays as it was when the
  // file fails halfway or is refused.
  auto loaded = std::make_unique<Framebuffer>();
  // Eight-bit pixels can hold an index beyond the palette even when the palette matches, so the
  // values are checked as well.
  if (!readIndexed(file.get(), *loaded, palette.data()) || !holdsColourValues(*loaded)) {
    return Failure{"not a picture of the screen as the editor saves one"};
  }
  picture = *loaded;
  return {};
}

}  // namespace platform
