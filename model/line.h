#pragma once

#include "devices/display.h"
#include "devices/point.h"
#include "model/element.h"

class Line final : public Element {
 public:
  // Shows itself, without handles, before returning.
  Line(Display* display, Point a, Point b);
  ~Line() override;

  void draw(std::int16_t colour) override;
  void accept(ElementVisitor& visitor) const override;
  // Moves the grabbed end alone.
  void moveHandle(std::int16_t dx, std::int16_t dy) override;
};
