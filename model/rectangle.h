/*
 * A shape spanned by two opposite corners, drawn between its first and fourth handles and hidden
 * when destroyed.
 */
#pragma once

#include "devices/display.h"
#include "devices/point.h"
#include "model/element.h"

class Rectangle final : public Element {
 public:
  // Shows itself, without handles, before returning.
  Rectangle(Display* display, Point a, Point b);
  ~Rectangle() override;

  void draw(std::int16_t colour) override;
  void accept(ElementVisitor& visitor) const override;
};
