#include "editor/ellipse_tool.h"

#include <cstdint>

#include "model/ellipse.h"

namespace {

// The sum wraps in 16 bits like the coordinates; the half truncates toward zero.
std::int16_t midway(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::int16_t>(a + b) / 2);
}

}  // namespace

// Lines come off again exactly when drawn a second time in exclusive-or mode,
// which an ellipse outline need not; hence a diamond through the midpoints of
// the box's edges.
void EllipseTool::drawOutline(Point a, Point b) {
  const Point top(midway(a.x, b.x), a.y);
  const Point left(a.x, midway(a.y, b.y));
  const Point bottom(top.x, b.y);
  const Point right(b.x, left.y);
  display->setWriteMode(Display::XorMode);
  display->drawLine(top, left, outlineColour);
  display->drawLine(left, bottom, outlineColour);
  display->drawLine(bottom, right, outlineColour);
  display->drawLine(right, top, outlineColour);
}

Element* EllipseTool::createElement(Point a, Point b) { return new Ellipse(display, a, b); }
