#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/files/result.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// A picture of any size, one 6-bit EGA colour value a pixel, row by row;
// where it holds the transparent value, if it has one, what is behind the
// picture shows (an icon's background).
struct ColourImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::optional<std::uint8_t> transparent;
};

// How a picture of the screen is written beyond its pixels.
struct PngForm {
  static constexpr int LargestScale = 16;
  // Each screen pixel as scale by scale pixels, without smoothing; 1 to
  // LargestScale.
  int scale = 1;
  // Empty, or a session's text compressed (see compressedSession), carried
  // in a text chunk so that the picture opens again as its drawing.
  std::string session;
};

// A picture as an indexed PNG whose palette is the 64 EGA colours, so that
// reading it back gives the stored values. Saving replaces a regular file at
// path only once the new one is complete and on the disk (see
// ReplacementFile), and never replaces what is no regular file (see
// openOutputFile).
Result<void> savePng(const Framebuffer& picture, const std::string& path, const PngForm& form = {});
// Into file, committed once whole.
Result<void> savePng(const Framebuffer& picture, OutputFile& file, const PngForm& form = {});
// Only a picture that savePng could have written is read; picture changes
// only once all of it has been.
Result<void> loadPng(const std::string& path, Framebuffer& picture);
// REQUIRES: image.pixels holds width * height values.
Result<void> savePng(const ColourImage& image, const std::string& path);

}  // namespace platform
