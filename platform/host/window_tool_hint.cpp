/*
 * Words the hint for the tool in hand; with none held, it lists the entries of ToolKeys, each key
 * before its label.
 */
#include "platform/host/window_tool_hint.h"

#include "platform/host/tool_keys.h"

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
  std::string keys;
  for (const ToolKey& tool : ToolKeys) {
    keys += std::string(tool.key) + " ";
    // Only A to Z change, whatever the locale; other bytes pass through as they are.
    for (const char c : tool.label) keys += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    keys += " · ";
  }
  return keys + "Esc quit";
}

}  // namespace platform
