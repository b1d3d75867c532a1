/*
 * Turns the EGA palette into RGB bytes and calls the page's function with the SVG as a string and
 * copies of pixels and palette, which outlive the call.
 */
#include "platform/web/web_export.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "platform/raster/palette.h"

namespace platform {
namespace {

// clang-format off
EM_JS(void, exported, (const char* svg, int svgLength, const std::uint8_t* pixels, int pixelCount,
                       const std::uint8_t* palette), {
  Module['exported'](UTF8ToString(svg, svgLength), HEAPU8.slice(pixels, pixels + pixelCount),
                     HEAPU8.slice(palette, palette + 192));
});
// clang-format on

}  // namespace

void handExportOver(std::string_view svg, const Framebuffer& screen) {
  std::array<std::uint8_t, ColourCount * 3> palette{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    // Three bytes a colour, so value 5 fills bytes 15 to 17.
    palette[value * 3] = rgb.r;
    palette[value * 3 + 1] = rgb.g;
    palette[value * 3 + 2] = rgb.b;
  }
  // The SVG's length goes along because a string_view need not end in a null.
  exported(svg.data(), static_cast<int>(svg.size()), screen.pixels.data(),
           static_cast<int>(screen.pixels.size()), palette.data());
}

}  // namespace platform
