#pragma once

#include <cstdint>

#include "devices/point.h"

// The ellipse that the display draws in the box of two corners: halves
// truncate toward zero, in 16 bits like the coordinates.
struct InscribedEllipse {
  Point centre;
  std::int16_t xRadius = 0;
  std::int16_t yRadius = 0;

  static InscribedEllipse within(Point corner1, Point corner2);
};
