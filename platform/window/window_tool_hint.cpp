#include "platform/window/window_tool_hint.h"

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

std::string toolHint(HeldTool held) {
  switch (held) {
    case HeldTool::Creation:
      return "drag with the left button to draw · Esc puts the tool away";
    case HeldTool::Selection:
      return "click an element to select it, drag to move it or a handle to reshape it · Esc puts the tool "
             "away";
    case HeldTool::None:
      break;
  }
  return "Alt+L line · Alt+R rectangle · Alt+E ellipse · Alt+S select · Esc quit";
}

}  // namespace platform
