/*
 * Shows and erases the square around a control point, with visible guarding against a repeated
 * drawing that would undo the last.
 */
#include "model/handle.h"

const Point Handle::handleExtent(Handle::handleSize, Handle::handleSize);

Handle& Handle::operator=(Point p) {
  x = p.x;
  y = p.y;
  return *this;
}

void Handle::show(Display& display) {
  if (visible != 0) return;
  drawSquare(display);
  visible = 1;
}

// The second exclusive-or drawing of the same square removes it.
void Handle::hide(Display& display) {
  if (visible == 0) return;
  drawSquare(display);
  visible = 0;
}

void Handle::drawSquare(Display& display) const {
  display.setWriteMode(Display::XorMode);
  // A handle at (10, 10) gives corners (7, 7) and (13, 13).
  display.drawRectangle(*this - handleExtent, *this + handleExtent, handleColour);
}
