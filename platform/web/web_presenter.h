#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/result.h"
#include "platform/host/screen_damage.h"
#include "platform/machine/mouse_driver.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/pixel_converter.h"

namespace platform {

// Shows the screen on the page's 640x480 canvas through its 2D context, the
// cursor on it: only the tiles that were drawn or that the cursor left or
// entered since the last present are turned into the palette's colours and
// put on it.
class WebPresenter final {
 public:
  // The canvas that selector finds; null with the reason when it has none
  // or no 2D context.
  static Result<std::unique_ptr<WebPresenter>> open(const char* selector);
  WebPresenter(const WebPresenter&) = delete;
  WebPresenter& operator=(const WebPresenter&) = delete;
  ~WebPresenter();

  // Shows the screen's damage, with mouse's cursor on it, and clears it.
  // REQUIRES: screen.damage records.
  void present(Framebuffer& screen, const MouseDriver& mouse);
  // From the next present on, the picture shows the cursor or not.
  void showCursor(bool shown) { damage_.keepCursorOff(!shown); }

 private:
  WebPresenter();

  PixelConverter converter_;
  ScreenDamage damage_;
  bool whole_ = true;
  std::vector<int> rectangles_;  // left, top, width, height of each area shown
  std::array<std::uint32_t, ScreenWidth * ScreenHeight> pixels_{};  // as the canvas holds them
};

}  // namespace platform
