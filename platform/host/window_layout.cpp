/*
 * Converts between window positions and screen pixels, using the scale and margins that fit works
 * out.
 */
#include "platform/host/window_layout.h"

#include <algorithm>

#include "platform/raster/floor_divide.h"
#include "platform/raster/framebuffer.h"

namespace platform {
namespace {

int toScreen(int window, int origin, int scale, int size) {
  return std::clamp(floorDivide(window - origin, scale), 0, size - 1);
}

}  // namespace

WindowLayout WindowLayout::fit(int windowWidth, int windowHeight) {
  // In a window smaller than the screen the scale stays 1, so left or top goes negative and both
  // edges are cut about equally.
  const int scale = std::max(1, std::min(windowWidth / ScreenWidth, windowHeight / ScreenHeight));
  return {scale, (windowWidth - ScreenWidth * scale) / 2, (windowHeight - ScreenHeight * scale) / 2};
}

int WindowLayout::screenX(int windowX) const { return toScreen(windowX, left, scale, ScreenWidth); }

int WindowLayout::screenY(int windowY) const { return toScreen(windowY, top, scale, ScreenHeight); }

// With left 10 and scale 3, pixel 2 covers 16 to 18 and gives 17, which screenX maps back to 2.
int WindowLayout::windowX(int screenX) const { return left + screenX * scale + scale / 2; }

int WindowLayout::windowY(int screenY) const { return top + screenY * scale + scale / 2; }

}  // namespace platform
