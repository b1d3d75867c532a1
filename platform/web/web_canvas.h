#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/raster/framebuffer.h"

namespace platform {

// The page's canvas, 640x480, drawn through its 2D context: each picture is
// turned into the EGA palette's colours and put on it whole.
class WebCanvas final {
 public:
  // The canvas that selector finds; null with the reason when it has none
  // or no 2D context.
  static std::unique_ptr<WebCanvas> open(const char* selector, std::string& reason);
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;
  ~WebCanvas();

  // The picture is drawn here first, then shown.
  Framebuffer& picture() { return picture_; }
  void show();

 private:
  WebCanvas() = default;

  Framebuffer picture_;
  std::array<std::uint32_t, ScreenWidth * ScreenHeight> colours_{};  // RGBA as canvas pixels hold it
};

}  // namespace platform
