#include "model/rectangle.h"

Rectangle::Rectangle(Display* display, Point a, Point b) : Element(display) { initCorners(a, b); }

// The base destructor could no longer reach this kind's draw.
Rectangle::~Rectangle() { hideWithHandles(); }

void Rectangle::draw(std::int16_t colour) { display->drawRectangle(handles[0], handles[3], colour); }

void Rectangle::accept(ElementVisitor& visitor) const {
  visitor.rectangle(handles[0], handles[3], drawColour);
}
