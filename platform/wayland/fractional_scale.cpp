#include "platform/wayland/fractional_scale.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::int64_t Denominator = 120;

}  // namespace

// In whole numbers, since a product in floating point can fall just short of
// a half (650 at 1.15 to 747.4999...), and a buffer a pixel short is
// stretched by the compositor, blurred.
int FractionalScale::devicePixels(int logical) const {
  return static_cast<int>((logical * scale120_ + Denominator / 2) / Denominator);
}

// devicePixels(n) >= device just when n * scale120 + 60 >= device * 120.
int FractionalScale::logicalPixels(int device) const {
  const std::int64_t least = device * Denominator - Denominator / 2;
  return static_cast<int>(std::max<std::int64_t>(0, (least + scale120_ - 1) / scale120_));
}

int FractionalScale::nearestWhole(int logical) const { return std::max(1, devicePixels(logical)); }

int FractionalScale::percent() const {
  return static_cast<int>((scale120_ * 100 + Denominator / 2) / Denominator);
}

}  // namespace platform
