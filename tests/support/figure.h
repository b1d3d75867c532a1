#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "devices/point.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/colours.h"
#include "tests/support/kind.h"

// One figure as it should stand on the screen, painted straight from its
// geometry with the tests' own plain rasters, never through the program's
// display or rasters, so that a picture built from figures is an
// independent expectation.
struct Figure {
  using Kind = ::Kind;

  Kind kind = Kind::Line;
  Point a;
  Point b;
  std::uint8_t value = 0;  // a colour value as the framebuffer stores it

  // Lines and rectangles are combined by exclusive-or, ellipses stored.
  void paint(platform::Framebuffer& screen) const;

  // Any strict order serves, so that sets of figures can be compared.
  auto key() const { return std::tuple(kind, a.x, a.y, b.x, b.y, value); }
  bool operator<(const Figure& other) const { return key() < other.key(); }
  bool operator==(const Figure& other) const { return key() == other.key(); }
};

// The square that shows a handle at p.
Figure handleSquare(Point p);
// The exclusive-or outline a creation tool drags from a to b; a diamond of
// four lines for an ellipse.
std::vector<Figure> outline(Kind kind, Point a, Point b);
// An element as its kind draws it between two opposite handles.
Figure element(Kind kind, Point a, Point b);

// A blank screen with the figures painted in order.
platform::Framebuffer pictureOf(const std::vector<Figure>& figures);
