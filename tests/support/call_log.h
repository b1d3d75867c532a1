#pragma once

#include <string>
#include <vector>

#include "devices/point.h"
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
  return {"setWriteMode(1)", "drawRectangle(" + corners(at - extent, at + extent) + ",14)"};
}

inline CallLog squares(std::initializer_list<Point> handles) {
  CallLog log;
  for (Point at : handles) log = log + square(at);
  return log;
}

// The figure between a kind's first and last handle, in its own write mode:
// exclusive-or in colour 6 for lines and rectangles, copy mode for ellipses.
inline CallLog figure(Kind kind, Point first, Point last, int colour = 6) {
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
  return figure(kind, first, last, kind == Kind::Ellipse ? 0 : 6);
}
