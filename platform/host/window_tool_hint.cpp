#include "platform/host/window_tool_hint.h"

namespace platform {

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
