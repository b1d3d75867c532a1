#include "platform/host/held_tool.h"

namespace platform {
namespace {

// A cursor image's side, in pixels, and how far from its middle a hot spot
// still counts as central.
constexpr int CursorSide = 16;
constexpr int Central = 2;

}  // namespace

HeldTool heldTool(const MouseDriver& mouse) {
  const CursorImage image = mouse.cursorImage();
  const int hotX = mouse.x() - image.left;
  const int hotY = mouse.y() - image.top;
  const auto central = [](int at) {
    return at >= CursorSide / 2 - Central && at <= CursorSide / 2 + Central;
  };
  if (central(hotX) && central(hotY)) return HeldTool::Creation;
  if (hotX > 0 && hotY > 0 && hotX < CursorSide && hotY < CursorSide) return HeldTool::Selection;
  return HeldTool::None;
}

}  // namespace platform
