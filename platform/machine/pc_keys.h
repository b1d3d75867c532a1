#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The PC keyboard as the console delivers it: an ordinary key is one byte
// 1..255; an extended key is a zero byte and its scan code.

enum class PcKey {
  Escape,
  Enter,
  Backspace,
  Tab,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The bytes of a named key with modifiers; empty when the PC keyboard gives
// none (Ctrl+Escape, say).
std::vector<std::uint8_t> keyBytes(PcKey key, Modifiers modifiers);
// Alt, Ctrl or neither with a letter a..z or a digit 0..9 (Shift is in the
// character already). Empty for other characters with Alt or Ctrl.
std::vector<std::uint8_t> characterBytes(char character, Modifiers modifiers);
// A character of text as the console's code page (437) has it; nullopt when
// it has none.
std::optional<std::uint8_t> codePageByte(char32_t character);

// Names as the input script writes them: "esc", "f5", "pagedown", ...
std::optional<PcKey> keyNamed(std::string_view name);
// The one character key the script names rather than writes.
inline constexpr std::string_view SpaceName = "space";
// Every name of a key: those keyNamed knows, and SpaceName.
std::vector<std::string_view> keyNames();

}  // namespace platform
