#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine/pc_keys.h"

namespace platform {

// Shift, Ctrl and Alt among SDL's modifiers.
Modifiers windowModifiers(std::uint16_t modifiers);

// The console bytes of a key press in the window: named keys, and letters
// and digits held with Ctrl or Alt, by the key the user's layout puts there.
// Empty for a key that the window's text input delivers instead (plain
// characters) or that the PC keyboard gives no bytes for.
std::vector<std::uint8_t> windowKeyBytes(SDL_Keycode key, std::uint16_t modifiers);

// The console bytes of typed text (UTF-8), one a character; characters
// outside the console's code page are dropped.
std::vector<std::uint8_t> windowTextBytes(std::string_view utf8);

}  // namespace platform
