#pragma once

#include "devices/display.h"
#include "devices/point.h"
#include "model/element.h"

class Ellipse final : public Element {
 public:
  // Shows itself, without handles, before returning.
  Ellipse(Display* display, Point a, Point b);
  ~Ellipse() override;

  void draw(std::int16_t colour) override;
  void accept(ElementVisitor& visitor) const override;
  // Drawn in copy mode and erased in the background colour, so a figure
  // that crossed it keeps a gap there.
  void show(std::int16_t withHandles) override;
  void hide() override;
};
