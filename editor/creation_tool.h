#pragma once

#include <cstdint>

#include "editor/tool.h"
#include "model/element.h"

// Drags out one element with an exclusive-or outline following the pointer,
// then finishes. The kinds supply only the outline and the element.
class CreationTool : public Tool {
 public:
  static constexpr std::int16_t Idle = 0;
  static constexpr std::int16_t Dragging = 1;
  static constexpr std::int16_t outlineColour = 12;

  // Sets the cross-hair cursor.
  CreationTool(Drawing* drawing, Display* display, ToolManager* manager);

  void moveTo(Point p) override;
  void press() override;
  // In Dragging: makes the element and finishes the tool.
  void release() override;
  // In Idle: finishes the tool.
  void cancel() override;

  std::int16_t currentState() const override { return state; }
  Point anchorPoint() const { return anchor; }

 protected:
  // Draws in exclusive-or mode, so that a second call erases.
  virtual void drawOutline(Point a, Point b) = 0;
  virtual void eraseOutline(Point a, Point b);
  // A new element on the free store, already on the screen; not kept.
  virtual Element* createElement(Point a, Point b) = 0;

 private:
  Point anchor;
  std::int16_t state;
};
