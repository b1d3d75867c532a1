#pragma once

#include "devices/display.h"
#include "devices/point.h"
#include "model/collect.h"
#include "model/element.h"
#include "model/element_visitor.h"

// The document: every element drawn, in the order of drawing. Owns none.
class Drawing {
 public:
  explicit Drawing(Display* display);
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  void add(Element* element);
  // The earliest element whose bounding box holds point, or null.
  Element* findAt(Point point);
  const Collection& contents() const { return elements; }
  // Each element in the order of drawing.
  void visit(ElementVisitor& visitor) const;

 private:
  Collection elements;
  [[maybe_unused]] Display* display;  // not owned; never read: each element keeps its own
};
