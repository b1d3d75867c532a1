#pragma once

#include <cstdint>

#include "devices/point.h"

// The one drawing surface as the model and the tools see it. Colours are
// colour numbers 0..15. The interface is the design's whole: nothing in the
// program calls clear, fillCircle or drawText, which the tests still check.
class Display {
 public:
  static constexpr std::int16_t CopyMode = 0;
  static constexpr std::int16_t XorMode = 1;

  virtual ~Display() = default;

  // Governs drawLine and drawRectangle; other modes are ignored.
  virtual void setWriteMode(std::int16_t mode) = 0;
  virtual void clear() = 0;
  virtual Point mousePosition() = 0;
  // Shapes outside 0..4 are ignored.
  virtual void setCursor(std::int16_t shape) = 0;
  virtual void drawLine(Point from, Point to, std::int16_t colour) = 0;
  // Opposite corners, in either order.
  virtual void drawRectangle(Point corner1, Point corner2, std::int16_t colour) = 0;
  // The ellipse inscribed in the box of the two corners.
  virtual void drawEllipse(Point corner1, Point corner2, std::int16_t colour) = 0;
  virtual void fillCircle(Point centre, std::int16_t radius, std::int16_t colour) = 0;
  virtual void drawText(Point position, const char* text) = 0;
};
