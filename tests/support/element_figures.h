#pragma once

#include <cstdint>
#include <vector>

#include "model/element.h"
#include "tests/support/element_kinds.h"
#include "tests/support/figure.h"

// What an element's flags say it shows: its figure while it is visible, then
// the square of each shown handle. The figure comes first, as an ellipse is
// copied and its squares combined over it.
inline std::vector<Figure> figuresOf(const Element& element) {
  std::vector<Figure> figures;
  const auto last = static_cast<std::int16_t>(element.handleCount() - 1);
  if (element.isVisible() != 0)
    figures.push_back(::element(kindOf(element), element.handle(0), element.handle(last)));
  for (std::int16_t i = 0; i <= last; ++i) {
    if (element.handle(i).visible != 0) figures.push_back(handleSquare(element.handle(i)));
  }
  return figures;
}
