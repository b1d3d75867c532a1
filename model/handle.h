#pragma once

#include <cstdint>

#include "devices/display.h"
#include "devices/point.h"

// A control point of an element, shown as a small exclusive-or square.
struct Handle : Point {
  static constexpr std::int16_t handleColour = 14;
  // Pick tolerance of grabHandle, in pixels, in each axis.
  static constexpr std::int16_t handleSize = 3;
  // From the point to the corners of the drawn square.
  static const Point handleExtent;

  Handle() = default;
  // Moves the point; leaves visible as it is.
  Handle& operator=(Point p);

  // Each draws or erases the square only if it is not yet, or still, shown.
  void show(Display& display);
  void hide(Display& display);

  std::int16_t visible = 0;

 private:
  void drawSquare(Display& display) const;
};
