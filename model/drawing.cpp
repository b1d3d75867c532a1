/*
 * Keeps the figures in the order added and searches or visits them from the first.
 */
#include "model/drawing.h"

Drawing::Drawing(Display* display) : display(display) {}

void Drawing::add(Element* element) { elements.add(element); }

// The visitor must not add elements, since the collection may not change during a walk.
void Drawing::visit(ElementVisitor& visitor) const {
  for (CollectionIterator it(elements); it.atEnd() == 0;) it.next()->accept(visitor);
}

Element* Drawing::findAt(Point point) {
  for (CollectionIterator it(elements); it.atEnd() == 0;) {
    Element* const element = it.next();
    if (element->contains(point) != 0) return element;
  }
  return nullptr;
}
