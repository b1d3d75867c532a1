#pragma once

#include <string>
#include <vector>

#include "editor/diagram_editor.h"
#include "tests/support/figure.h"

// What the editor's model says must be on the screen: every visible element,
// every shown handle square and a dragging creation tool's outline.
std::vector<Figure> figuresOnScreen(const DiagramEditor& editor);

// The elements of the drawing, in the order of drawing.
std::vector<const Element*> elementsOf(const DiagramEditor& editor);

// Checks the editor's invariants after each pass and remembers the tool, so
// that it can tell a tool that was replaced without being finished first.
class EditorInvariants final {
 public:
  // Empty when they all hold, else what failed.
  std::string check(const DiagramEditor& editor);
  // The program started anew.
  void restart() { lastTool_ = nullptr; }

 private:
  std::string checkTool(const DiagramEditor& editor);

  const Tool* lastTool_ = nullptr;
};
