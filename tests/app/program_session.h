#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/framebuffer.h"

using Pixel = std::pair<int, int>;

// The pixels that hold exactly this colour value.
std::set<Pixel> pixelsOf(const platform::Framebuffer& screen, std::uint8_t value);
// Every colour value on the screen.
std::set<std::uint8_t> valuesOn(const platform::Framebuffer& screen);

// The whole program, from start-up to shutdown, on a fresh headless host fed
// with script pieces one after the other. Once a piece is spent and a pass has
// found nothing new, its check looks at the screen (without the cursor) and
// the next piece follows.
class ProgramSession {
 public:
  using Check = std::function<void(const platform::Framebuffer&)>;

  ProgramSession& then(std::string script, Check check = {});

  struct Outcome {
    std::optional<int> exitStatus;  // set when the program ended by itself
    std::size_t piecesSpent = 0;
    platform::Framebuffer lastPicture;  // when graphics mode was left
  };
  Outcome run();

 private:
  struct Piece {
    std::string script;
    Check check;
  };
  std::vector<Piece> pieces;
};
