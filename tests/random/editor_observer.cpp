/*
 * Looks at a DiagramEditor from outside and works out what its model implies for the screen and
 * whether its state is consistent. figuresOnScreen lists the figures of the elements, then the
 * outline of a creation tool being dragged. EditorInvariants::check goes from each element's shape
 * and handles to the selection and last to the tool, and returns the first problem as text. The
 * one thing kept between calls is lastTool_, which checkTool sets, so a problem found earlier in
 * check leaves it as it was.
 */
#include "tests/random/editor_observer.h"

#include <algorithm>
#include <sstream>
#include <typeinfo>

#include "editor/creation_tool.h"
#include "editor/ellipse_tool.h"
#include "editor/line_tool.h"
#include "editor/rectangle_tool.h"
#include "editor/selection_tool.h"
#include "model/collect.h"
#include "tests/support/element_figures.h"

namespace {

// Ellipse is the fallback, so a further kind of creation tool would be taken for one until it gets
// its own test here.
Kind kindOf(const CreationTool& tool) {
  if (dynamic_cast<const LineTool*>(&tool) != nullptr) return Kind::Line;
  if (dynamic_cast<const RectangleTool*>(&tool) != nullptr) return Kind::Rectangle;
  return Kind::Ellipse;
}

// Needs an element with at least one handle, as the index is the count less one.
Point lastHandle(const Element& element) {
  return element.handle(static_cast<std::int16_t>(element.handleCount() - 1));
}

std::vector<const Element*> walk(const Collection& collection) {
  std::vector<const Element*> items;
  for (CollectionIterator it(collection); it.atEnd() == 0;) items.push_back(it.next());
  return items;
}

// Compares addresses: two elements with equal coordinates are still different ones.
bool holds(const std::vector<const Element*>& items, const Element* element) {
  return std::find(items.begin(), items.end(), element) != items.end();
}

// Bounds from the first and the last handle; a four-corner element's rows
// share their y and its columns their x.
std::string shapeViolation(const Element& element) {
  // The two handles may lie either way round, hence min and max. Handles at 50,40 and 10,90 must
  // give left 10, right 50, top 40 and bottom 90.
  const Point first = element.handle(0);
  const Point last = lastHandle(element);
  if (element.boundLeft() != std::min(first.x, last.x) || element.boundRight() != std::max(first.x, last.x) ||
      element.boundTop() != std::min(first.y, last.y) || element.boundBottom() != std::max(first.y, last.y)) {
    return "bounding box is not that of its first and last handle";
  }
  if (element.handleCount() != 4) return "";
  // Handles 0 and 1 form one row and 2 and 3 the other, which makes 0 and 3 opposite corners. Only
  // equality is tested, since either row may be the upper one.
  const Handle& h0 = element.handle(0);
  const Handle& h1 = element.handle(1);
  const Handle& h2 = element.handle(2);
  const Handle& h3 = element.handle(3);
  if (h0.y != h1.y || h2.y != h3.y || h0.x != h2.x || h1.x != h3.x)
    return "corner handles out of rows and columns";
  return "";
}

std::string handleViolation(const Element& element, bool selected) {
  for (std::int16_t i = 0; i < element.handleCount(); ++i) {
    // Any nonzero visible counts as shown. The handles of an element must agree with its selection
    // one and all, so a single odd one is reported.
    if ((element.handle(i).visible != 0) != selected) {
      std::ostringstream text;
      text << "handle " << i << (selected ? " hidden on a selected" : " shown on an unselected")
           << " element";
      return text.str();
    }
  }
  return "";
}

// The selection must be a part of the drawing without repeats, and an element is grabbed exactly
// while Reshaping, and then from among the selected.
std::string selectionViolation(const SelectionTool& tool, const std::vector<const Element*>& drawn) {
  const std::vector<const Element*> selected = walk(tool.selected());
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (!holds(drawn, selected[i])) return "a selected element is not in the drawing";
    // Searching only behind position i keeps an element from matching itself and looks at each
    // pair once.
    if (std::find(selected.begin() + static_cast<long>(i) + 1, selected.end(), selected[i]) !=
        selected.end()) {
      return "an element is selected twice";
    }
  }
  const bool reshaping = tool.currentState() == SelectionTool::Reshaping;
  // Fails in both directions: an element grabbed in another state, or Reshaping with none grabbed.
  if ((tool.grabbedElement() != nullptr) != reshaping) return "grabbed is not set exactly while Reshaping";
  if (reshaping && !holds(selected, tool.grabbedElement())) return "the grabbed element is not selected";
  // Relies on Idle being the first state and Missed the last; a state added outside that range
  // would be reported as unknown.
  if (tool.currentState() < SelectionTool::Idle || tool.currentState() > SelectionTool::Missed) {
    return "selection tool in an unknown state";
  }
  return "";
}

}  // namespace

std::vector<const Element*> elementsOf(const DiagramEditor& editor) {
  return walk(editor.document().contents());
}

std::vector<Figure> figuresOnScreen(const DiagramEditor& editor) {
  std::vector<Figure> figures;
  for (const Element* element : elementsOf(editor)) {
    for (const Figure& figure : figuresOf(*element)) figures.push_back(figure);
  }
  // The cast gives null for a null tool too, so having no current tool needs no test of its own.
  const auto* creating = dynamic_cast<const CreationTool*>(editor.currentTool());
  if (creating != nullptr && creating->currentState() == CreationTool::Dragging) {
    for (const Figure& line : outline(kindOf(*creating), creating->anchorPoint(), creating->lastPosition())) {
      figures.push_back(line);
    }
  }
  return figures;
}

std::string EditorInvariants::check(const DiagramEditor& editor) {
  const std::vector<const Element*> drawn = elementsOf(editor);
  const auto* selecting = dynamic_cast<const SelectionTool*>(editor.currentTool());
  // Without a selection tool the list is empty, which makes handleViolation demand that all
  // handles are hidden.
  const std::vector<const Element*> selected =
      selecting != nullptr ? walk(selecting->selected()) : std::vector<const Element*>{};
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Element& element = *drawn[i];
    std::string problem = element.isVisible() == 0 ? "not visible" : shapeViolation(element);
    if (problem.empty()) problem = handleViolation(element, holds(selected, &element));
    if (!problem.empty()) return "element " + std::to_string(i) + ": " + problem;
  }
  if (selecting != nullptr) {
    if (std::string problem = selectionViolation(*selecting, drawn); !problem.empty()) return problem;
  }
  return checkTool(editor);
}

// A tool can only be made by a key, which comes first in a pass, and only
// while none is current; so from one pass to the next a current tool either
// stays the same object or is gone.
std::string EditorInvariants::checkTool(const DiagramEditor& editor) {
  const Tool* tool = editor.currentTool();
  // Only compared, never dereferenced: the tool it points to may be gone by now.
  const Tool* last = lastTool_;
  // Set ahead of the returns below, so the next call compares with this pass even when this one
  // fails.
  lastTool_ = tool;
  if (const auto* creating = dynamic_cast<const CreationTool*>(tool)) {
    if (creating->currentState() != CreationTool::Idle &&
        creating->currentState() != CreationTool::Dragging) {
      return "creation tool in an unknown state";
    }
  }
  // A change from null to a tool or from a tool to null passes; only one non-null pointer
  // following a different one fails.
  if (tool != nullptr && last != nullptr && tool != last) return "a current tool was replaced by another";
  return "";
}
