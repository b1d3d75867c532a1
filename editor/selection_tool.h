#pragma once

#include <cstdint>

#include "editor/tool.h"
#include "model/collect.h"
#include "model/element.h"

// Selects elements, moves the selection together and reshapes an element by
// one of its handles. The selection only grows; Esc clears it and finishes.
class SelectionTool final : public Tool {
 public:
  static constexpr std::int16_t Idle = 0;
  static constexpr std::int16_t Moving = 1;
  static constexpr std::int16_t Reshaping = 2;
  static constexpr std::int16_t Missed = 3;

  // Sets the hand cursor.
  SelectionTool(Drawing* drawing, Display* display, ToolManager* manager);

  void moveTo(Point p) override;
  // A handle of a selected element first, then the element under the pointer.
  void press() override;
  void release() override;
  // In Idle: hides every handle and finishes the tool.
  void cancel() override;

  std::int16_t currentState() const override { return state; }
  const Collection& selected() const { return selection; }
  const Element* grabbedElement() const { return grabbed; }

 private:
  // The first selected element with a handle within reach of position.
  Element* findHandle();
  void select(Element* element);

  std::int16_t state;
  Collection selection;  // the elements belong to the drawing
  Element* grabbed;      // non-null exactly while Reshaping
};
