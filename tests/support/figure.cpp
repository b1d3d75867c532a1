/*
 * Builds expected figures and paints them with the reference rasters. The free functions only fill
 * in Figure values; pictureOf then paints them in order onto one new framebuffer, and paint
 * chooses the raster by kind.
 */
#include "tests/support/figure.h"

#include <cstdlib>

#include "tests/support/reference_raster.h"

namespace {

// Sums and differences of coordinates wrap in 16 bits, as the program's do.
std::int16_t wrapped(int value) { return static_cast<std::int16_t>(value); }

// The sum wraps before it is halved: 20000 and 20000 add to 40000, wrap to -25536 and give -12768.
std::int16_t halfSum(std::int16_t a, std::int16_t b) { return static_cast<std::int16_t>(wrapped(a + b) / 2); }

// Halves toward zero, so a distance of 5 gives 2. The absolute value is taken as an int, so a
// wrapped difference of -32768 still gives 16384.
std::int16_t halfDistance(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(std::abs(wrapped(b - a)) / 2);
}

Figure lineFigure(Point a, Point b) { return {Figure::Kind::Line, a, b, OutlineValue}; }

}  // namespace

void Figure::paint(platform::Framebuffer& screen) const {
  switch (kind) {
    case Kind::Line:
      reference::line(screen, a.x, a.y, b.x, b.y, value, reference::Plot::Xor);
      return;
    case Kind::Rectangle:
      reference::rectangle(screen, a.x, a.y, b.x, b.y, value, reference::Plot::Xor);
      return;
    case Kind::Ellipse:
      reference::ellipse(screen, halfSum(a.x, b.x), halfSum(a.y, b.y), halfDistance(a.x, b.x),
                         halfDistance(a.y, b.y), value);
      return;
  }
}

Figure handleSquare(Point p) {
  const Point extent(3, 3);
  return {Figure::Kind::Rectangle, p - extent, p + extent, HandleValue};
}

std::vector<Figure> outline(Figure::Kind kind, Point a, Point b) {
  switch (kind) {
    case Figure::Kind::Line:
      return {lineFigure(a, b)};
    case Figure::Kind::Rectangle:
      return {{Figure::Kind::Rectangle, a, b, OutlineValue}};
    case Figure::Kind::Ellipse:
      break;
  }
  // For (0,0) to (10,6) the middle is (5,3), and the lines run (5,0), (0,3), (5,6), (10,3) and
  // back to (5,0).
  const std::int16_t mx = halfSum(a.x, b.x);
  const std::int16_t my = halfSum(a.y, b.y);
  return {lineFigure({mx, a.y}, {a.x, my}), lineFigure({a.x, my}, {mx, b.y}),
          lineFigure({mx, b.y}, {b.x, my}), lineFigure({b.x, my}, {mx, a.y})};
}

Figure element(Figure::Kind kind, Point a, Point b) { return {kind, a, b, ElementValue}; }

platform::Framebuffer pictureOf(const std::vector<Figure>& figures) {
  platform::Framebuffer picture;
  for (const Figure& figure : figures) figure.paint(picture);
  return picture;
}
