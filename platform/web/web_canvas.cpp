#include "platform/web/web_canvas.h"

#include <emscripten.h>

#include "platform/raster/palette.h"

namespace platform {
namespace {

// The page keeps the canvas's context and an image over the colours, which
// lie in the module's memory; that memory never grows, so the image stays
// valid.
// clang-format off
EM_JS(int, openContext, (const char* selector, const void* colours, int width, int height), {
  const canvas = document.querySelector(UTF8ToString(selector));
  const context = canvas && canvas.getContext('2d', {alpha: false});
  if (!context) return 0;
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, colours, width * height * 4);
  Module['screenCanvas'] = {context, image: new ImageData(pixels, width, height)};
  return 1;
});

EM_JS(void, putColours, (), {
  const screen = Module['screenCanvas'];
  screen.context.putImageData(screen.image, 0, 0);
});

EM_JS(void, closeContext, (), { Module['screenCanvas'] = null; });
// clang-format on

std::array<std::uint32_t, ColourCount> canvasColours() {
  std::array<std::uint32_t, ColourCount> colours{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    // Red, green, blue and an opaque alpha, in that order in memory.
    colours[value] = 0xFF000000u | static_cast<std::uint32_t>(rgb.b) << 16 |
                     static_cast<std::uint32_t>(rgb.g) << 8 | rgb.r;
  }
  return colours;
}

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::open(const char* selector, std::string& reason) {
  std::unique_ptr<WebCanvas> canvas(new WebCanvas);
  if (openContext(selector, canvas->colours_.data(), ScreenWidth, ScreenHeight) == 0) {
    reason = "no 2D canvas";
    return nullptr;
  }
  return canvas;
}

WebCanvas::~WebCanvas() { closeContext(); }

void WebCanvas::show() {
  static const std::array<std::uint32_t, ColourCount> colours = canvasColours();
  for (std::size_t i = 0; i < picture_.pixels.size(); ++i)
    colours_[i] = colours[picture_.pixels[i] & ColourMask];
  putColours();
}

}  // namespace platform
