#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine/mouse_driver.h"
#include "platform/raster/damage.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// What a host still has to show of the screen: the tiles the rasters drew
// and those the cursor left or entered since it last showed the screen, and
// the screen's rows with the cursor on them (it is never in the framebuffer).
class ScreenDamage final {
 public:
  // The areas to show now, the screen's damage taken from it; the whole
  // screen when whole. REQUIRES: screen.damage records.
  const std::vector<Area>& take(Framebuffer& screen, const MouseDriver& mouse, bool whole);
  // The colour values of row y from column left on, count of them, with the
  // cursor drawn on them; valid until the next call.
  const std::uint8_t* row(const Framebuffer& screen, const MouseDriver& mouse, int y, int left, int count);
  // Keeps the cursor off the picture from the next take on, whatever the
  // driver shows: a host with no pointer over the screen (a finger lifted).
  void keepCursorOff(bool off) { cursorOff_ = off; }

 private:
  // The cursor's tiles as last shown and as it is now, when it changed.
  void addCursorMoves(Damage& damage, const MouseDriver& mouse, bool whole);

  Damage cursor_;
  std::optional<CursorImage> shownCursor_;
  bool cursorOff_ = false;
  std::vector<Area> areas_;
  std::array<std::uint8_t, ScreenWidth> row_{};  // a row with the cursor on it
};

}  // namespace platform
