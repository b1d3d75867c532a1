#pragma once

#include <cstdint>

#include "devices/point.h"

// What each kind of element is, told without drawing it: for writing the
// drawing out in another form. Colours are colour numbers, as drawn.
class ElementVisitor {
 public:
  virtual ~ElementVisitor() = default;

  virtual void line(Point from, Point to, std::int16_t colour) = 0;
  // Opposite corners, in either order.
  virtual void rectangle(Point corner1, Point corner2, std::int16_t colour) = 0;
  // The ellipse inscribed in the box of the two corners.
  virtual void ellipse(Point corner1, Point corner2, std::int16_t colour) = 0;
};
