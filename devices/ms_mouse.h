#pragma once

#include <array>
#include <cstdint>

#include "devices/mouse.h"

// The mouse on the INT 33h mouse driver. Every query asks the driver afresh;
// without a driver nothing is requested and nothing is reported.
class MSMouse final : public Mouse {
 public:
  // A graphics cursor as function 9 takes it: 16 words of screen mask, then
  // 16 of cursor mask, one word a row, bit 15 the leftmost pixel.
  struct CursorShape {
    std::int16_t hotSpotX;
    std::int16_t hotSpotY;
    std::array<std::uint16_t, 32> mask;
  };
  static const std::array<CursorShape, 5> cursorShapes;

  void initialize() override;
  std::int16_t isPresent() override;
  // Looks for the driver; resets it when there is one.
  void reset() override;
  void show() override;
  void hide() override;
  std::int16_t isVisible() override;
  // The next moved() reports the new position if it differs from the last.
  void setPosition(Point p) override;
  // Leaves the cursor shown. Shapes outside 0..4 are ignored.
  void setCursorShape(std::int16_t shape) override;
  // Where the mouse was at the last moved().
  std::int16_t x() override;
  std::int16_t y() override;
  // A button counts as held only when it is the one button held.
  std::int16_t leftPressed() override;
  std::int16_t leftReleased() override;
  std::int16_t rightPressed() override;
  std::int16_t rightReleased() override;
  std::int16_t moved() override;

 private:
  std::int16_t pressed(std::int16_t& down, std::uint16_t aloneBits);
  std::int16_t released(std::int16_t& down, std::uint16_t button);

  std::int16_t present = 0;
  std::int16_t visible = 0;
  std::int16_t lastX = 0;
  std::int16_t lastY = 0;
  std::int16_t leftDown = 0;
  std::int16_t rightDown = 0;
};
