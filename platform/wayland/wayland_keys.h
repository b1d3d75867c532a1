#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/pc_keys.h"

namespace platform {

// A key press as the keyboard's layout gives it (xkbcommon's key symbols).
struct WaylandKeyPress {
  std::uint32_t symbol = 0;     // with the modifiers and locks in effect
  std::uint32_t unshifted = 0;  // the key's first level in the layout in use
  Modifiers held;
  char32_t character = 0;  // what the press types; 0 for nothing
};

// The console bytes of a key press: named keys, the keypad as a cursor
// block while NumLock is off, letters and digits held with Ctrl or Alt by
// the key the user's layout puts there (as X gives them), and typed
// characters in the console's code page. Empty for a key the PC keyboard
// gives no bytes for.
std::vector<std::uint8_t> waylandKeyBytes(const WaylandKeyPress& press);

}  // namespace platform
