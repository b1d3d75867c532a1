#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine/pc_keys.h"

namespace platform {

// The console bytes of a key press in the page. code is KeyboardEvent.code,
// the key's place on the keyboard whatever the layout ("KeyL", "Escape",
// "Numpad8"); key is KeyboardEvent.key, what the layout makes of it ("l",
// "L", "é", "ArrowUp"). Named keys, and letters and digits with Ctrl or Alt,
// go by code; plain characters by key. Empty when the PC keyboard gives no
// bytes (Ctrl+Escape, Alt+comma) or the key is no character (Shift, "Dead").
std::vector<std::uint8_t> webKeyBytes(std::string_view code, std::string_view key, Modifiers modifiers);

// Whether the page keeps a key press from the browser's own action: the
// editor's keys (Esc, and Alt with a tool's letter), and the keys that would
// scroll the page under the screen. Every other key keeps its action (reload,
// find, the address bar, Tab to the next control), whatever bytes it gives.
// bytes are webKeyBytes' for the press; key as there.
bool webKeyWithheld(std::string_view key, Modifiers modifiers, const std::vector<std::uint8_t>& bytes);

}  // namespace platform
