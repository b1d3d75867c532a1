#pragma once

#include <memory>

#include "devices/display.h"
#include "devices/point.h"
#include "model/element.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/rectangle.h"

// The three kinds of element, for tests that run over all of them.
enum class Kind { Line, Rectangle, Ellipse };

inline const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Line:
      return "line";
    case Kind::Rectangle:
      return "rectangle";
    case Kind::Ellipse:
      return "ellipse";
  }
  return "?";
}

inline std::unique_ptr<Element> makeElement(Kind kind, Display* display, Point a, Point b) {
  switch (kind) {
    case Kind::Line:
      return std::make_unique<Line>(display, a, b);
    case Kind::Rectangle:
      return std::make_unique<Rectangle>(display, a, b);
    case Kind::Ellipse:
      return std::make_unique<Ellipse>(display, a, b);
  }
  return nullptr;
}
