#include "model/ellipse.h"

Ellipse::Ellipse(Display* display, Point a, Point b) : Element(display) { initCorners(a, b); }

// The base destructor can no longer reach this kind's copy-mode hide.
Ellipse::~Ellipse() { hideWithHandles(); }

void Ellipse::draw(std::int16_t colour) { display->drawEllipse(handles[0], handles[3], colour); }

void Ellipse::accept(ElementVisitor& visitor) const { visitor.ellipse(handles[0], handles[3], drawColour); }

void Ellipse::show(std::int16_t withHandles) { showIn(Display::CopyMode, withHandles); }

// Painting over in the background colour also clears whatever crossed the
// outline; exclusive-or is not something the display promises for ellipses.
void Ellipse::hide() { hideIn(Display::CopyMode, eraseColour); }
