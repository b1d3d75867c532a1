/*
 * Draws the exclusive-or box that follows a drag and creates the Rectangle at release.
 */
#include "editor/rectangle_tool.h"

#include "model/rectangle.h"

void RectangleTool::drawOutline(Point a, Point b) {
  display->setWriteMode(Display::XorMode);
  display->drawRectangle(a, b, outlineColour);
}

Element* RectangleTool::createElement(Point a, Point b) { return new Rectangle(display, a, b); }
