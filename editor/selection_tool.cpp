/*
 * Picks, moves and reshapes elements. press chooses the state from what lies under the pointer,
 * moveTo applies each step of the motion according to that state, and release returns to Idle with
 * the selection kept for the next press.
 */
#include "editor/selection_tool.h"

#include "devices/mouse.h"

SelectionTool::SelectionTool(Drawing* drawing, Display* display, ToolManager* manager)
    : Tool(drawing, display, manager), grabbed(nullptr) {
  display->setCursor(HandCursor);
  state = Idle;
}

void SelectionTool::moveTo(Point p) {
  // Only the latest step: from (10, 10) to (13, 8) gives (3, -2).
  const Point delta = p - position;
  if (state == Moving) {
    for (CollectionIterator it(selection); !it.atEnd();) it.next()->move(delta.x, delta.y);
  } else if (state == Reshaping) {
    grabbed->moveHandle(delta.x, delta.y);
  }
  position = p;
}

void SelectionTool::press() {
  if (state != Idle) return;
  grabbed = findHandle();
  if (grabbed) {
    state = Reshaping;
    return;
  }
  Element* const hit = drawing->findAt(position);
  if (!hit) {
    // Keeps the drag without effect until release.
    state = Missed;
    return;
  }
  // An element already selected may come here again: showHandles and add both ignore repeats, and
  // the whole selection moves.
  select(hit);
  state = Moving;
}

void SelectionTool::release() {
  if (state == Idle) return;
  grabbed = nullptr;
  state = Idle;
}

void SelectionTool::cancel() {
  if (state != Idle) return;
  for (CollectionIterator it(selection); !it.atEnd();) it.next()->hideHandles();
  display->setCursor(ArrowCursor);
  manager->toolDone();
}

// Walks in the order of selecting and stops at the first grab, so the
// elements after it keep their grabbed handle as it was.
Element* SelectionTool::findHandle() {
  for (CollectionIterator it(selection); !it.atEnd();) {
    Element* const element = it.next();
    if (element->grabHandle(position)) return element;
  }
  return nullptr;
}

void SelectionTool::select(Element* element) {
  element->showHandles();
  selection.add(element);
}
