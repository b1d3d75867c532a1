/*
 * Keeps an exclusive-or picture in step with a changing list of figures by painting only the
 * difference.
 */
#include "tests/random/screen_oracle.h"

#include <algorithm>
#include <iterator>

void ScreenOracle::update(std::vector<Figure> figures) {
  std::sort(figures.begin(), figures.end());
  std::vector<Figure> changed;
  // Needs both lists sorted. Duplicates count: a figure held twice before and once now is painted
  // once.
  std::set_symmetric_difference(shown_.begin(), shown_.end(), figures.begin(), figures.end(),
                                std::back_inserter(changed));
  for (const Figure& figure : changed) figure.paint(picture_);
  shown_ = std::move(figures);
}
