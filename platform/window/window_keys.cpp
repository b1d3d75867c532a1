#include "platform/window/window_keys.h"

#include <optional>

#include "platform/machine/pc_keys.h"
#include "platform/machine/utf8.h"

namespace platform {
namespace {

Modifiers modifiersOf(std::uint16_t modifiers) {
  return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0};
}

// With NumLock off the keypad is a second cursor block.
std::optional<PcKey> keypadKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_0:
      return PcKey::Insert;
    case SDLK_KP_PERIOD:
      return PcKey::Delete;
    case SDLK_KP_7:
      return PcKey::Home;
    case SDLK_KP_1:
      return PcKey::End;
    case SDLK_KP_9:
      return PcKey::PageUp;
    case SDLK_KP_3:
      return PcKey::PageDown;
    case SDLK_KP_8:
      return PcKey::Up;
    case SDLK_KP_2:
      return PcKey::Down;
    case SDLK_KP_4:
      return PcKey::Left;
    case SDLK_KP_6:
      return PcKey::Right;
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> namedKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return PcKey::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PcKey::Enter;
    case SDLK_BACKSPACE:
      return PcKey::Backspace;
    case SDLK_TAB:
      return PcKey::Tab;
    case SDLK_INSERT:
      return PcKey::Insert;
    case SDLK_DELETE:
      return PcKey::Delete;
    case SDLK_HOME:
      return PcKey::Home;
    case SDLK_END:
      return PcKey::End;
    case SDLK_PAGEUP:
      return PcKey::PageUp;
    case SDLK_PAGEDOWN:
      return PcKey::PageDown;
    case SDLK_UP:
      return PcKey::Up;
    case SDLK_DOWN:
      return PcKey::Down;
    case SDLK_LEFT:
      return PcKey::Left;
    case SDLK_RIGHT:
      return PcKey::Right;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (key - SDLK_F1));
  return std::nullopt;
}

bool letterOrDigit(SDL_Keycode key) {
  return (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9);
}

}  // namespace

std::vector<std::uint8_t> windowKeyBytes(SDL_Keycode key, std::uint16_t modifiers) {
  const Modifiers held = modifiersOf(modifiers);
  if (const auto named = namedKey(key)) return keyBytes(*named, held);
  if ((modifiers & KMOD_NUM) == 0) {
    if (const auto cursor = keypadKey(key)) return keyBytes(*cursor, held);
  }
  if (letterOrDigit(key) && (held.ctrl || held.alt)) {
    return characterBytes(static_cast<char>(key), {false, held.ctrl, held.alt});
  }
  return {};
}

std::vector<std::uint8_t> windowTextBytes(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  while (!utf8.empty()) {
    const auto point = takeCodePoint(utf8);
    if (!point) continue;
    if (const auto byte = codePageByte(*point)) bytes.push_back(*byte);
  }
  return bytes;
}

}  // namespace platform
