#pragma once

#include <cstdint>

#include "platform/raster/framebuffer.h"

namespace platform {

// How a figure's pixels meet the framebuffer.
enum class Plot { Copy, Xor };

// Exact rasters: each plots every pixel of its figure once, clipped to the
// screen without changing which on-screen pixels the figure has.
// REQUIRES: coordinates and radii in the signed 16-bit range.
void rasterLine(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot);
void rasterRectangle(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot);
// Ellipses and text always store. A negative radius counts as its size.
void rasterEllipse(Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t colour);
// The interior in fill, then the outline of rasterEllipse in outline.
void rasterFilledEllipse(Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t outline,
                         std::uint8_t fill);
// 8x8 glyphs side by side, the first one's top left corner at (x, y).
void rasterText(Framebuffer& fb, int x, int y, const char* text, std::uint8_t colour);

}  // namespace platform
