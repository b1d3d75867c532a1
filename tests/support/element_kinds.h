/*
 * Makes a new element of a given Kind, owned by the caller, and finds the Kind of an existing
 * element from its dynamic type.
 */
#pragma once

#include <memory>

#include "devices/display.h"
#include "devices/point.h"
#include "model/element.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/rectangle.h"
#include "tests/support/kind.h"

// An element of each kind, and the kind of an element.
inline std::unique_ptr<Element> makeElement(Kind kind, Display* display, Point a, Point b) {
  switch (kind) {
    case Kind::Line:
      return std::make_unique<Line>(display, a, b);
    case Kind::Rectangle:
      return std::make_unique<Rectangle>(display, a, b);
    case Kind::Ellipse:
      return std::make_unique<Ellipse>(display, a, b);
  }
  // Reached only by a value outside the three kinds.
  return nullptr;
}

inline Kind kindOf(const Element& element) {
  if (dynamic_cast<const Line*>(&element) != nullptr) return Kind::Line;
  if (dynamic_cast<const Rectangle*>(&element) != nullptr) return Kind::Rectangle;
  // Anything that is neither a Line nor a Rectangle counts as an ellipse, so a further element
  // type needs its own test above.
  return Kind::Ellipse;
}
