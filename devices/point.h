#pragma once

#include <cstdint>

// A screen position in pixels, x to the right and y downwards.
struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;

  constexpr Point() = default;
  constexpr Point(std::int16_t x, std::int16_t y) : x(x), y(y) {}

  // Sums and differences wrap in 16 bits, as the coordinates do.
  constexpr Point operator+(Point other) const {
    return Point(static_cast<std::int16_t>(x + other.x), static_cast<std::int16_t>(y + other.y));
  }
  constexpr Point operator-(Point other) const {
    return Point(static_cast<std::int16_t>(x - other.x), static_cast<std::int16_t>(y - other.y));
  }
  constexpr Point& operator+=(Point other) { return *this = *this + other; }
  constexpr bool operator==(const Point&) const = default;
};
