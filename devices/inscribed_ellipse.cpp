/*
 * Turns two opposite corners, in either order, into a centre and two radii.
 */
#include "devices/inscribed_ellipse.h"

namespace {

// Halves truncate toward zero, in 16 bits like the coordinates.
std::int16_t half(int value) { return static_cast<std::int16_t>(static_cast<std::int16_t>(value) / 2); }

std::int16_t distance(std::int16_t a, std::int16_t b) {
  const auto difference = static_cast<std::int16_t>(b - a);
  return static_cast<std::int16_t>(difference < 0 ? -difference : difference);
}

}  // namespace

InscribedEllipse InscribedEllipse::within(Point corner1, Point corner2) {
  // For x from 10 to 15 the centre is 25 / 2 = 12 and the radius 5 / 2 = 2, spanning 10 to 14.
  return {Point(half(corner1.x + corner2.x), half(corner1.y + corner2.y)),
          static_cast<std::int16_t>(distance(corner1.x, corner2.x) / 2),
          static_cast<std::int16_t>(distance(corner1.y, corner2.y) / 2)};
}
