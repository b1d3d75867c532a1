#pragma once

#include <cstdint>

#include "framebuffer.h"

namespace platform {

// How a figure's pixels meet the framebuffer.
enum class Plot { Store, Xor };

// Exact rasters: each plots every pixel of its figure once, clipped to the
// screen without changing which on-screen pixels the figure has.
void rasterLine(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot);
void rasterRectangle(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot);
void rasterEllipse(Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t colour);
void rasterFilledEllipse(Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t colour);
void rasterText(Framebuffer& fb, int x, int y, const char* text, std::uint8_t colour);

}  // namespace platform
