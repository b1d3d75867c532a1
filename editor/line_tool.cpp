/*
 * Supplies an outline line that a second drawing erases, and the Line made at release.
 */
#include "editor/line_tool.h"

#include "model/line.h"

void LineTool::drawOutline(Point a, Point b) {
  display->setWriteMode(Display::XorMode);
  display->drawLine(a, b, outlineColour);
}

Element* LineTool::createElement(Point a, Point b) { return new Line(display, a, b); }
