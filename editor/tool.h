#pragma once

#include <cstdint>

#include "devices/display.h"
#include "devices/point.h"
#include "editor/tool_manager.h"
#include "model/drawing.h"

// Gives meaning to the left button while it is the editor's current tool.
class Tool {
 public:
  // Nothing given is owned; all of it outlives the tool.
  Tool(Drawing* drawing, Display* display, ToolManager* manager);
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;
  // Draws nothing and leaves the cursor alone.
  virtual ~Tool() = default;

  virtual void moveTo(Point p) = 0;
  // The button went down, or up, at the last position given to moveTo.
  virtual void press() = 0;
  virtual void release() = 0;
  // Esc: the tool may finish, which destroys it.
  virtual void cancel() = 0;

  // Read-only views for checks; the states are each kind's own constants.
  virtual std::int16_t currentState() const = 0;
  Point lastPosition() const { return position; }

 protected:
  Point position;
  Drawing* drawing;      // not owned
  Display* display;      // not owned
  ToolManager* manager;  // not owned
};
