#include "platform/wayland/wayland_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace platform {
namespace {

// By the key's first level, so that Shift+Tab and Ctrl+Alt+F1 stay the
// keys they are (xkb calls them ISO_Left_Tab and XF86Switch_VT_1).
constexpr std::array<std::pair<std::uint32_t, PcKey>, 26> NamedKeys = {{
    {XKB_KEY_Escape, PcKey::Escape}, {XKB_KEY_Return, PcKey::Enter},  {XKB_KEY_BackSpace, PcKey::Backspace},
    {XKB_KEY_Tab, PcKey::Tab},       {XKB_KEY_Insert, PcKey::Insert}, {XKB_KEY_Delete, PcKey::Delete},
    {XKB_KEY_Home, PcKey::Home},     {XKB_KEY_End, PcKey::End},       {XKB_KEY_Prior, PcKey::PageUp},
    {XKB_KEY_Next, PcKey::PageDown}, {XKB_KEY_Up, PcKey::Up},         {XKB_KEY_Down, PcKey::Down},
    {XKB_KEY_Left, PcKey::Left},     {XKB_KEY_Right, PcKey::Right},   {XKB_KEY_F1, PcKey::F1},
    {XKB_KEY_F2, PcKey::F2},         {XKB_KEY_F3, PcKey::F3},         {XKB_KEY_F4, PcKey::F4},
    {XKB_KEY_F5, PcKey::F5},         {XKB_KEY_F6, PcKey::F6},         {XKB_KEY_F7, PcKey::F7},
    {XKB_KEY_F8, PcKey::F8},         {XKB_KEY_F9, PcKey::F9},         {XKB_KEY_F10, PcKey::F10},
    {XKB_KEY_F11, PcKey::F11},       {XKB_KEY_F12, PcKey::F12},
}};

// By the symbol in effect: with NumLock off the keypad is a second cursor
// block; with it on, its digits are typed.
constexpr std::array<std::pair<std::uint32_t, PcKey>, 11> KeypadKeys = {{
    {XKB_KEY_KP_Enter, PcKey::Enter},
    {XKB_KEY_KP_Insert, PcKey::Insert},
    {XKB_KEY_KP_Delete, PcKey::Delete},
    {XKB_KEY_KP_Home, PcKey::Home},
    {XKB_KEY_KP_End, PcKey::End},
    {XKB_KEY_KP_Prior, PcKey::PageUp},
    {XKB_KEY_KP_Next, PcKey::PageDown},
    {XKB_KEY_KP_Up, PcKey::Up},
    {XKB_KEY_KP_Down, PcKey::Down},
    {XKB_KEY_KP_Left, PcKey::Left},
    {XKB_KEY_KP_Right, PcKey::Right},
}};

template <std::size_t N>
std::optional<PcKey> lookUp(const std::array<std::pair<std::uint32_t, PcKey>, N>& table,
                            std::uint32_t symbol) {
  for (const auto& [named, key] : table) {
    if (named == symbol) return key;
  }
  return std::nullopt;
}

// The lower-case letter or the digit of a key symbol, which for these is
// their ASCII code; nullopt for any other.
std::optional<char> letterOrDigit(std::uint32_t symbol) {
  if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) symbol += XKB_KEY_a - XKB_KEY_A;
  if ((symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) || (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9))
    return static_cast<char>(symbol);
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> waylandKeyBytes(const WaylandKeyPress& press) {
  if (const auto named = lookUp(NamedKeys, press.unshifted)) return keyBytes(*named, press.held);
  if (const auto keypad = lookUp(KeypadKeys, press.symbol)) return keyBytes(*keypad, press.held);
  if (press.held.ctrl || press.held.alt) {
    const auto character = letterOrDigit(press.unshifted);
    if (!character) return {};
    return characterBytes(*character, {false, press.held.ctrl, press.held.alt});
  }
  if (press.character == 0) return {};
  if (const auto byte = codePageByte(press.character)) return {*byte};
  return {};
}

}  // namespace platform
