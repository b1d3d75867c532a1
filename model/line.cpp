/*
 * A segment whose two handles keep the order given, while its bounds are sorted.
 */
#include "model/line.h"

Line::Line(Display* display, Point a, Point b) : Element(display) {
  count = 2;
  handles = std::make_unique<Handle[]>(2);
  setBounds(a, b);
  handles[0] = a;
  handles[1] = b;
  show(0);
}

// The base destructor could no longer reach this kind's draw.
Line::~Line() { hideWithHandles(); }

void Line::draw(std::int16_t colour) { display->drawLine(handles[0], handles[1], colour); }

void Line::accept(ElementVisitor& visitor) const { visitor.line(handles[0], handles[1], drawColour); }

void Line::moveHandle(std::int16_t dx, std::int16_t dy) {
  if (!hasGrabbedHandle()) return;
  // Exclusive-or erases by drawing the same line again, so this must come before the handle
  // changes.
  hideWithHandles();
  handles[grabbedHandle] += Point(dx, dy);
  showReshaped();
}
