#include "platform/web/web_presenter.h"

#include <emscripten.h>

#include "platform/raster/palette.h"

namespace platform {
namespace {

constexpr int BytesPerPixel = 4;

// The page keeps the canvas's context and an image over the pixels, which
// lie in the module's memory; when that memory grows, its old buffer is
// left empty, and the image is made again over the new one.
// clang-format off
EM_JS(int, openContext, (const char* selector, const void* pixels, int width, int height), {
  const canvas = document.querySelector(UTF8ToString(selector));
  const context = canvas && canvas.getContext('2d', {alpha: false});
  if (!context) return 0;
  Module['screenCanvas'] = {context, pixels, width, height, image: null};
  return 1;
});

// Each rectangle is four ints: left, top, width, height.
EM_JS(void, putRectangles, (const int* rectangles, int count), {
  const screen = Module['screenCanvas'];
  if (!screen.image || screen.image.data.buffer !== HEAPU8.buffer) {
    const data = new Uint8ClampedArray(HEAPU8.buffer, screen.pixels, screen.width * screen.height * 4);
    screen.image = new ImageData(data, screen.width, screen.height);
  }
  for (let i = rectangles >> 2, end = i + 4 * count; i < end; i += 4) {
    screen.context.putImageData(screen.image, 0, 0, HEAP32[i], HEAP32[i + 1], HEAP32[i + 2], HEAP32[i + 3]);
  }
});

EM_JS(void, closeContext, (), { Module['screenCanvas'] = null; });
// clang-format on

// The canvas holds red, green, blue and an opaque alpha, in that order.
PixelConverter::Colours canvasColours() {
  PixelConverter::Colours colours{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    colours[value] = 0xFF000000u | static_cast<std::uint32_t>(rgb.b) << 16 |
                     static_cast<std::uint32_t>(rgb.g) << 8 | rgb.r;
  }
  return colours;
}

}  // namespace

WebPresenter::WebPresenter() : converter_(canvasColours(), BytesPerPixel, 1) {}

Result<std::unique_ptr<WebPresenter>> WebPresenter::open(const char* selector) {
  std::unique_ptr<WebPresenter> presenter(new WebPresenter);
  if (openContext(selector, presenter->pixels_.data(), ScreenWidth, ScreenHeight) == 0) {
    return Failure{"no 2D canvas"};
  }
  return presenter;
}

WebPresenter::~WebPresenter() { closeContext(); }

void WebPresenter::present(Framebuffer& screen, const MouseDriver& mouse) {
  const std::vector<Area>& areas = damage_.take(screen, mouse, whole_);
  whole_ = false;
  if (areas.empty()) return;
  rectangles_.clear();
  for (const Area& area : areas) {
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
      auto* const out =
          reinterpret_cast<std::uint8_t*>(&pixels_[static_cast<std::size_t>(y * ScreenWidth + area.left)]);
      converter_.convert(damage_.row(screen, mouse, y, area.left, width), width, out, 0);
    }
    rectangles_.insert(rectangles_.end(), {area.left, area.top, width, area.bottom - area.top});
  }
  putRectangles(rectangles_.data(), static_cast<int>(areas.size()));
}

}  // namespace platform
