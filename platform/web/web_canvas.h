#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/screen_damage.h"
#include "platform/machine/mouse_driver.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/pixel_converter.h"

namespace platform {

// The page's 640x480 canvas, drawn through its 2D context: only the tiles
// that were drawn or that the cursor left or entered since the last present
// are turned into the palette's colours and put on it.
class WebCanvas final {
 public:
  // The canvas that selector finds; null with the reason when it has none
  // or no 2D context.
  static std::unique_ptr<WebCanvas> open(const char* selector, std::string& reason);
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;
  ~WebCanvas();

  // Shows the screen's damage, with mouse's cursor on it, and clears it.
  // REQUIRES: screen.damage records.
  void present(Framebuffer& screen, const MouseDriver& mouse);
  // From the next present on, the picture shows the cursor or not.
  void showCursor(bool shown) { damage_.keepCursorOff(!shown); }

 private:
  WebCanvas();

  PixelConverter converter_;
  ScreenDamage damage_;
  bool whole_ = true;
  std::vector<int> rectangles_;  // left, top, width, height of each area shown
  std::array<std::uint32_t, ScreenWidth * ScreenHeight> pixels_{};  // as the canvas holds them
};

}  // namespace platform
