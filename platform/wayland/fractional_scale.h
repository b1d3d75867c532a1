#pragma once

#include <cstdint>

namespace platform {

// A scale the compositor prefers for a surface, in 120ths
// (wp_fractional_scale_v1): how a side in the compositor's (logical) pixels
// becomes device pixels, and back.
class FractionalScale final {
 public:
  explicit FractionalScale(std::uint32_t scale120) : scale120_(scale120 > 0 ? scale120 : 1) {}

  // A side in the compositor's pixels, in device pixels, its half rounded
  // away from zero as the compositor rounds a window's.
  int devicePixels(int logical) const;
  // The least side in the compositor's pixels that is at least device
  // pixels long: exactly that long where any side is.
  int logicalPixels(int device) const;
  // The whole number of device pixels nearest to pixels of the compositor's,
  // at least 1.
  int nearestWhole(int logical) const;
  // In hundredths, as a desktop's settings show it.
  int percent() const;

 private:
  std::int64_t scale120_;
};

}  // namespace platform
