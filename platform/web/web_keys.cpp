#include "platform/web/web_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/host/tool_keys.h"
#include "platform/machine/utf8.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The names that KeyboardEvent.code gives the named keys; the keypad's
// cursor block carries the same names in KeyboardEvent.key with NumLock off.
constexpr std::array<std::pair<std::string_view, PcKey>, 27> NamedKeys = {{
    {"Escape", PcKey::Escape},
    {"Enter", PcKey::Enter},
    {"NumpadEnter", PcKey::Enter},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
}};

std::optional<PcKey> namedKey(std::string_view name) {
  for (const auto& [keyName, key] : NamedKeys) {
    if (keyName == name) return key;
  }
  return std::nullopt;
}

// "KeyL" gives 'l', "Digit5" gives '5': the character the key has on a US
// layout, which is what the PC's scan codes stand for.
std::optional<char> letterOrDigit(std::string_view code) {
  constexpr std::string_view Letter = "Key";
  constexpr std::string_view Digit = "Digit";
  if (code.size() == Letter.size() + 1 && code.starts_with(Letter)) {
    const char letter = code.back();
    if (letter >= 'A' && letter <= 'Z') return static_cast<char>(letter - 'A' + 'a');
  }
  if (code.size() == Digit.size() + 1 && code.starts_with(Digit)) {
    const char digit = code.back();
    if (digit >= '0' && digit <= '9') return digit;
  }
  return std::nullopt;
}

// The key's text when it is one character of the console's code page.
Bytes characterOf(std::string_view key) {
  if (key.empty()) return {};
  const auto point = takeCodePoint(key);
  if (!point || !key.empty()) return {};
  const auto byte = codePageByte(*point);
  if (!byte) return {};
  return {*byte};
}

// The editor acts on these and ignores every other key.
bool editorKey(const Bytes& bytes) {
  constexpr Modifiers Alt{false, false, true};
  if (bytes == keyBytes(PcKey::Escape, {})) return true;
  for (const ToolKey& tool : ToolKeys) {
    if (bytes == characterBytes(tool.letter, Alt)) return true;
  }
  return false;
}

// With Alt the arrows go back and forth in the history instead, which the
// browser keeps.
bool scrollKey(std::string_view key, Modifiers modifiers) {
  constexpr std::array<std::string_view, 9> ScrollKeys = {
      " ", "PageUp", "PageDown", "Home", "End", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"};
  return !modifiers.alt && std::find(ScrollKeys.begin(), ScrollKeys.end(), key) != ScrollKeys.end();
}

}  // namespace

bool webKeyWithheld(std::string_view key, Modifiers modifiers, const std::vector<std::uint8_t>& bytes) {
  return editorKey(bytes) || scrollKey(key, modifiers);
}

std::vector<std::uint8_t> webKeyBytes(std::string_view code, std::string_view key, Modifiers modifiers) {
  if (const auto named = namedKey(code)) return keyBytes(*named, modifiers);
  // With NumLock off the keypad is a second cursor block.
  if (code.starts_with("Numpad")) {
    if (const auto cursor = namedKey(key)) return keyBytes(*cursor, modifiers);
  }
  if (modifiers.ctrl || modifiers.alt) {
    const auto character = letterOrDigit(code);
    if (!character) return {};
    return characterBytes(*character, {false, modifiers.ctrl, modifiers.alt});
  }
  return characterOf(key);
}

}  // namespace platform
