/*
 * Turns SDL key presses and typed text into the bytes the console reads. A key press goes through
 * two lookup tables and then a test for letters and digits, and the first step that matches
 * decides the bytes. Text takes a separate path, one code point at a time. An empty result from
 * the key path leaves the character to the text path, so that a key is not entered twice.
 */
#include "platform/window/window_keys.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/machine/utf8.h"

namespace platform {
namespace {

constexpr std::array<std::pair<SDL_Keycode, PcKey>, 27> NamedKeys = {{
    {SDLK_ESCAPE, PcKey::Escape},
    {SDLK_RETURN, PcKey::Enter},
    {SDLK_KP_ENTER, PcKey::Enter},
    {SDLK_BACKSPACE, PcKey::Backspace},
    {SDLK_TAB, PcKey::Tab},
    {SDLK_INSERT, PcKey::Insert},
    {SDLK_DELETE, PcKey::Delete},
    {SDLK_HOME, PcKey::Home},
    {SDLK_END, PcKey::End},
    {SDLK_PAGEUP, PcKey::PageUp},
    {SDLK_PAGEDOWN, PcKey::PageDown},
    {SDLK_UP, PcKey::Up},
    {SDLK_DOWN, PcKey::Down},
    {SDLK_LEFT, PcKey::Left},
    {SDLK_RIGHT, PcKey::Right},
    {SDLK_F1, PcKey::F1},
    {SDLK_F2, PcKey::F2},
    {SDLK_F3, PcKey::F3},
    {SDLK_F4, PcKey::F4},
    {SDLK_F5, PcKey::F5},
    {SDLK_F6, PcKey::F6},
    {SDLK_F7, PcKey::F7},
    {SDLK_F8, PcKey::F8},
    {SDLK_F9, PcKey::F9},
    {SDLK_F10, PcKey::F10},
    {SDLK_F11, PcKey::F11},
    {SDLK_F12, PcKey::F12},
}};

// With NumLock off the keypad is a second cursor block.
constexpr std::array<std::pair<SDL_Keycode, PcKey>, 10> KeypadKeys = {{
    {SDLK_KP_0, PcKey::Insert},
    {SDLK_KP_PERIOD, PcKey::Delete},
    {SDLK_KP_7, PcKey::Home},
    {SDLK_KP_1, PcKey::End},
    {SDLK_KP_9, PcKey::PageUp},
    {SDLK_KP_3, PcKey::PageDown},
    {SDLK_KP_8, PcKey::Up},
    {SDLK_KP_2, PcKey::Down},
    {SDLK_KP_4, PcKey::Left},
    {SDLK_KP_6, PcKey::Right},
}};

template <std::size_t N>
std::optional<PcKey> lookUp(const std::array<std::pair<SDL_Keycode, PcKey>, N>& table, SDL_Keycode key) {
  for (const auto& [code, pcKey] : table) {
    if (code == key) return pcKey;
  }
  return std::nullopt;
}

// Both ranges lie in ASCII, where SDL's key codes equal the characters, so a key that passes can
// be cast to char.
bool letterOrDigit(SDL_Keycode key) {
  return (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9);
}

}  // namespace

Modifiers windowModifiers(std::uint16_t modifiers) {
  return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0};
}

std::vector<std::uint8_t> windowKeyBytes(SDL_Keycode key, std::uint16_t modifiers) {
  const Modifiers held = windowModifiers(modifiers);
  if (const auto named = lookUp(NamedKeys, key)) return keyBytes(*named, held);
  // With NumLock on, the keypad digits and period match nothing here and end in the empty result.
  // With it off, SDLK_KP_7 gives the bytes of Home.
  if ((modifiers & KMOD_NUM) == 0) {
    if (const auto cursor = lookUp(KeypadKeys, key)) return keyBytes(*cursor, held);
  }
  if (letterOrDigit(key) && (held.ctrl || held.alt)) {
    // Shift is passed as false even when held: Ctrl+Shift+C and Ctrl+C both ask for 'c' with Ctrl.
    return characterBytes(static_cast<char>(key), {false, held.ctrl, held.alt});
  }
  return {};
}

std::vector<std::uint8_t> windowTextBytes(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  while (!utf8.empty()) {
    const auto point = takeCodePoint(utf8);
    // The loop ends only because takeCodePoint shortens the view, so it must do so even when it
    // yields no code point.
    if (!point) continue;
    if (const auto byte = codePageByte(*point)) bytes.push_back(*byte);
  }
  return bytes;
}

}  // namespace platform
