#pragma once

#include <vector>

#include "platform/raster/framebuffer.h"
#include "tests/support/figure.h"

// The picture that exclusive-or figures make together, kept up to date by
// painting only the figures that came or went since the last update: each
// exclusive-or figure painted twice leaves no trace.
class ScreenOracle final {
 public:
  // REQUIRES: no ellipse among the figures; they are stored, not combined.
  void update(std::vector<Figure> figures);
  const platform::Framebuffer& picture() const { return picture_; }

 private:
  std::vector<Figure> shown_;  // sorted
  platform::Framebuffer picture_;
};
