#pragma once

#include <cstdint>

#include "devices/point.h"
#include "editor/tool.h"
#include "tests/support/call_log.h"

// One operation on a tool, for the rows of its state table.
struct ToolStep {
  enum class Kind { MoveTo, Press, Release, Cancel };

  Kind kind;
  Point by;  // MoveTo: how far from the tool's last position

  void applyTo(Tool& tool) const {
    switch (kind) {
      case Kind::MoveTo:
        tool.moveTo(tool.lastPosition() + by);
        return;
      case Kind::Press:
        tool.press();
        return;
      case Kind::Release:
        tool.release();
        return;
      case Kind::Cancel:
        tool.cancel();
        return;
    }
  }

  // Where the tool's pointer must be after the step: every state follows
  // the pointer, so that the next press lands where it is.
  Point pointerAfter(Point before) const { return kind == Kind::MoveTo ? before + by : before; }
};

inline ToolStep moveBy(std::int16_t dx, std::int16_t dy) { return {ToolStep::Kind::MoveTo, Point(dx, dy)}; }
inline constexpr ToolStep Press{ToolStep::Kind::Press, {}};
inline constexpr ToolStep Release{ToolStep::Kind::Release, {}};
inline constexpr ToolStep Cancel{ToolStep::Kind::Cancel, {}};

inline constexpr std::int16_t Gone = -1;  // the tool finished and was destroyed

// From state from, the step makes the display calls and leaves state next.
struct ToolRow {
  const char* name;
  std::int16_t from;
  ToolStep step;
  CallLog calls;
  std::int16_t next;
};
