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

}  // namespace platform
