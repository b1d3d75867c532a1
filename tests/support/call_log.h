#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "devices/point.h"
#include "tests/support/colours.h"
#include "tests/support/element_kinds.h"

// Expected RecordingDisplay logs, built from the figures they draw.
using CallLog = std::vector<std::string>;

inline CallLog operator+(CallLog first, const CallLog& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline std::string corners(Point a, Point b) {
  return std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(b.x) + "," +
         std::to_string(b.y);
}

// A handle square drawn or erased: both are the same exclusive-or drawing.
inline CallLog square(Point at) {
  const Point extent(3, 3);
  return {"setWriteMode(1)",
          "drawRectangle(" + corners(at - extent, at + extent) + "," + std::to_string(HandleColour) + ")"};
}

inline CallLog squares(std::initializer_list<Point> handles) {
  CallLog log;
  for (Point at : handles) log = log + square(at);
  return log;
}

// The squares of a four-corner element's handles, in index order.
inline CallLog cornerSquares(Point topLeft, Point bottomRight) {
  return squares({topLeft, Point(bottomRight.x, topLeft.y), Point(topLeft.x, bottomRight.y), bottomRight});
}

// The figure between a kind's first and last handle, in its own write mode:
// exclusive-or for lines and rectangles, copy mode for ellipses.
inline CallLog figure(Kind kind, Point first, Point last, std::int16_t colour = ElementColour) {
  const std::string tail = "(" + corners(first, last) + "," + std::to_string(colour) + ")";
  switch (kind) {
    case Kind::Line:
      return {"setWriteMode(1)", "drawLine" + tail};
    case Kind::Rectangle:
      return {"setWriteMode(1)", "drawRectangle" + tail};
    case Kind::Ellipse:
      return {"setWriteMode(0)", "drawEllipse" + tail};
  }
  return {};
}

// How a kind takes its figure off the screen.
inline CallLog erasure(Kind kind, Point first, Point last) {
  return figure(kind, first, last, kind == Kind::Ellipse ? EraseColour : ElementColour);
}

// A line or rectangle outline that a creation tool drags, drawn or erased.
inline CallLog draggedOutline(Kind kind, Point anchor, Point end) {
  return figure(kind, anchor, end, OutlineColour);
}

inline CallLog cursor(std::int16_t shape) { return {"setCursor(" + std::to_string(shape) + ")"}; }
