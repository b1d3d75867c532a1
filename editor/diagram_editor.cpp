/*
 * Routes each event by whether a tool is current. Without one, keys are commands and the mouse is
 * ignored; with one, the left button, motion and Esc go to the tool. The tool calls toolDone to
 * finish, and keys are commands again.
 */
#include "editor/diagram_editor.h"

#include "devices/key_codes.h"
#include "editor/tools.h"

DiagramEditor::DiagramEditor(Display* display) : Application(display), done(0) {
  drawing = std::make_unique<Drawing>(display);
}

DiagramEditor::~DiagramEditor() = default;

std::int16_t DiagramEditor::isDone() { return done; }

void DiagramEditor::keyPressed(std::int16_t key) {
  if (!tool) {
    command(key);
    return;
  }
  // The tool may finish inside cancel, so nothing follows the call.
  if (key == KeyEscape) tool->cancel();
}

void DiagramEditor::leftButtonDown() {
  if (tool) tool->press();
}

void DiagramEditor::leftButtonUp() {
  if (tool) tool->release();
}

void DiagramEditor::rightButtonDown() {}

void DiagramEditor::rightButtonUp() {}

void DiagramEditor::mouseMoved(Point p) {
  if (tool) tool->moveTo(p);
}

void DiagramEditor::toolDone() { tool.reset(); }

void DiagramEditor::command(std::int16_t key) {
  if (key == KeyEscape) {
    // The event loop reads this at its next isDone call, so the current pass still polls the
    // mouse.
    done = 1;
    return;
  }
  for (const ToolKind& kind : ToolKinds) {
    if (kind.key == key) {
      tool = kind.make(drawing.get(), display, this);
      return;
    }
  }
}
