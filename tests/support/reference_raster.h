#pragma once

#include <cstdint>

#include "platform/raster/framebuffer.h"

// The program's rasters written again the plain way, for the tests'
// expectations: each pixel worked out on its own from the figure's rule and
// put only if it is on the screen. Slow, and no code shared with the
// product's rasters, so that a fault there cannot hide in the expectation.
namespace reference {

enum class Plot { Copy, Xor };

// Along the longer axis (x when the two are equal) one pixel a step, from the
// end with the smaller coordinate there; across it, the point of the ideal
// segment rounded to the nearest pixel, halves away from that end.
void line(platform::Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot);
// The pixels of the four sides, each once.
void rectangle(platform::Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot);
// The midpoint rule, each quarter from the top: one step across a column
// while the curve is flatter than the diagonal, going down a row when the
// midpoint below is not inside; then one step down a row, going across a
// column when the midpoint beside is not outside; the middle row reaches the
// side of the box. Radii count by their size; always copied.
void ellipse(platform::Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t colour);
// Each row of the outline closed by the fill between its two halves.
void filledEllipse(platform::Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t outline,
                   std::uint8_t fill);

}  // namespace reference
