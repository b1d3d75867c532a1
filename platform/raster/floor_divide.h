#pragma once

namespace platform {

// Division rounded toward minus infinity, where built-in division truncates
// toward zero. REQUIRES: denominator is not zero.
template <class Integer>
constexpr Integer floorDivide(Integer numerator, Integer denominator) {
  const Integer quotient = numerator / denominator;
  return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

}  // namespace platform
