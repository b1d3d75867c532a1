/*
 * Turns one press, drag and release into a new element. In Idle, moves only record the position;
 * press fixes the anchor there, and release hands the finished element to the drawing and ends the
 * tool.
 */
#include "editor/creation_tool.h"

#include "devices/mouse.h"

CreationTool::CreationTool(Drawing* drawing, Display* display, ToolManager* manager)
    : Tool(drawing, display, manager), anchor(0, 0) {
  display->setCursor(CrossCursor);
  state = Idle;
}

void CreationTool::moveTo(Point p) {
  if (state != Dragging) {
    position = p;
    return;
  }
  // Erase at the old position first, since only the same outline drawn again cancels itself.
  eraseOutline(anchor, position);
  position = p;
  drawOutline(anchor, position);
}

void CreationTool::press() {
  if (state != Idle) return;
  anchor = position;
  drawOutline(anchor, position);
  state = Dragging;
}

void CreationTool::release() {
  if (state != Dragging) return;
  eraseOutline(anchor, position);
  drawing->add(createElement(anchor, position));
  display->setCursor(ArrowCursor);
  manager->toolDone();
}

void CreationTool::cancel() {
  // Esc during a drag is ignored.
  if (state != Idle) return;
  display->setCursor(ArrowCursor);
  manager->toolDone();
}

void CreationTool::eraseOutline(Point a, Point b) { drawOutline(a, b); }
