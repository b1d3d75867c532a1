#include "platform/host/screen_damage.h"

#include <cstring>

namespace platform {

const std::vector<Area>& ScreenDamage::take(Framebuffer& screen, const MouseDriver& mouse, bool whole) {
  Damage damage = screen.damage;
  screen.damage.clear();
  addCursorMoves(damage, mouse, whole);
  if (whole) damage.addAll();
  damage.collectAreas(areas_);
  return areas_;
}

const std::uint8_t* ScreenDamage::row(const Framebuffer& screen, const MouseDriver& mouse, int y, int left,
                                      int count) {
  const std::uint8_t* values = &screen.pixels[static_cast<std::size_t>(y * ScreenWidth + left)];
  if (cursorOff_ || !mouse.cursorOnRow(y)) return values;
  std::memcpy(&row_[static_cast<std::size_t>(left)], values, static_cast<std::size_t>(count));
  mouse.drawCursorRow(y, row_.data());
  return &row_[static_cast<std::size_t>(left)];
}

// The cursor is drawn on the picture, never into the framebuffer, so its
// moves are damage that no raster reports. Hidden and shown again at the
// same place, it changes nothing.
void ScreenDamage::addCursorMoves(Damage& damage, const MouseDriver& mouse, bool whole) {
  const CursorImage cursor = cursorOff_ ? CursorImage{} : mouse.cursorImage();
  if (cursor == shownCursor_ && !whole) return;
  damage.include(cursor_);
  cursor_.clear();
  if (!cursorOff_) mouse.markCursor(cursor_);
  damage.include(cursor_);
  shownCursor_ = cursor;
}

}  // namespace platform
