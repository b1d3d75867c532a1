/*
 * Translates keys and characters into the bytes a PC program reads from its console, and names
 * into keys. A key gives no bytes, one byte, or a zero byte followed by a scan code. keyBytes()
 * tries the function keys, then the cursor key table, and leaves the rest to controlKeyBytes();
 * characterBytes() handles typed characters. Where several modifiers are down, Alt is looked at
 * before Ctrl, and Ctrl before Shift.
 */
#include "platform/machine/pc_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Comes first in a two-byte key, telling the reader that a scan code follows.
constexpr std::uint8_t Extended = 0;

// The scan codes of the letter keys, a to z.
constexpr std::array<std::uint8_t, 26> LetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Alt-1 to Alt-9, then Alt-0.
constexpr std::uint8_t AltDigitOne = 0x78;
// Follows directly on Alt-9, which is 0x78 + 8 = 0x80.
constexpr std::uint8_t AltDigitZero = 0x81;

// There is no code for Shift: cursorKeyBytes() gives a shifted key its plain code.
struct CursorKeyCodes {
  PcKey key;
  std::uint8_t plain;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

constexpr std::array<CursorKeyCodes, 10> CursorKeys = {{
    {PcKey::Insert, 0x52, 0x92, 0xA2},
    {PcKey::Delete, 0x53, 0x93, 0xA3},
    {PcKey::Home, 0x47, 0x77, 0x97},
    {PcKey::End, 0x4F, 0x75, 0x9F},
    {PcKey::PageUp, 0x49, 0x84, 0x99},
    {PcKey::PageDown, 0x51, 0x76, 0xA1},
    {PcKey::Up, 0x48, 0x8D, 0x98},
    {PcKey::Down, 0x50, 0x91, 0xA0},
    {PcKey::Left, 0x4B, 0x73, 0x9B},
    {PcKey::Right, 0x4D, 0x74, 0x9D},
}};

// F1..F10 run on from the first code; F11 and F12 have codes of their own.
struct FunctionKeyCodes {
  std::uint8_t firstTen;
  std::uint8_t eleven;
};

constexpr FunctionKeyCodes PlainF = {0x3B, 0x85};
constexpr FunctionKeyCodes ShiftF = {0x54, 0x87};
constexpr FunctionKeyCodes CtrlF = {0x5E, 0x89};
constexpr FunctionKeyCodes AltF = {0x68, 0x8B};

constexpr std::array<std::pair<std::string_view, PcKey>, 26> KeyNames = {{
    {"esc", PcKey::Escape},
    {"enter", PcKey::Enter},
    {"backspace", PcKey::Backspace},
    {"tab", PcKey::Tab},
    {"insert", PcKey::Insert},
    {"delete", PcKey::Delete},
    {"home", PcKey::Home},
    {"end", PcKey::End},
    {"pageup", PcKey::PageUp},
    {"pagedown", PcKey::PageDown},
    {"up", PcKey::Up},
    {"down", PcKey::Down},
    {"left", PcKey::Left},
    {"right", PcKey::Right},
    {"f1", PcKey::F1},
    {"f2", PcKey::F2},
    {"f3", PcKey::F3},
    {"f4", PcKey::F4},
    {"f5", PcKey::F5},
    {"f6", PcKey::F6},
    {"f7", PcKey::F7},
    {"f8", PcKey::F8},
    {"f9", PcKey::F9},
    {"f10", PcKey::F10},
    {"f11", PcKey::F11},
    {"f12", PcKey::F12},
}};

// Code page 437 from 128 to 255, as Unicode.
constexpr std::array<char16_t, 128> CodePage437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

Bytes extended(std::uint8_t scanCode) { return {Extended, scanCode}; }

// The digit row runs 1..9 then 0, so Alt-0 comes last.
std::uint8_t altDigitCode(char digit) {
  return digit == '0' ? AltDigitZero : static_cast<std::uint8_t>(AltDigitOne + (digit - '1'));
}

// Relies on PcKey listing F1 to F12 in a row, as does the index taken in functionKeyBytes().
bool isFunctionKey(PcKey key) { return key >= PcKey::F1 && key <= PcKey::F12; }

Bytes functionKeyBytes(PcKey key, Modifiers modifiers) {
  // The BIOS gives Alt precedence over Ctrl, and Ctrl over Shift.
  const FunctionKeyCodes codes = modifiers.alt     ? AltF
                                 : modifiers.ctrl  ? CtrlF
                                 : modifiers.shift ? ShiftF
                                                   : PlainF;
  const int index = static_cast<int>(key) - static_cast<int>(PcKey::F1);
  // Ctrl-F3 has index 2 and gives 0x5E + 2 = 0x60; Alt-F12 has index 11 and gives 0x8B + 11 - 10 =
  // 0x8C.
  const int code = index < 10 ? codes.firstTen + index : codes.eleven + index - 10;
  return extended(static_cast<std::uint8_t>(code));
}

Bytes cursorKeyBytes(const CursorKeyCodes& codes, Modifiers modifiers) {
  if (modifiers.alt) return extended(codes.alt);
  if (modifiers.ctrl) return extended(codes.ctrl);
  return extended(codes.plain);
}

// Esc, Enter, Backspace and Tab: one byte plain, BIOS codes with modifiers.
Bytes controlKeyBytes(PcKey key, Modifiers modifiers) {
  switch (key) {
    case PcKey::Escape:
      if (modifiers.alt) return extended(0x01);
      // Ctrl-Esc types nothing, so the caller must accept an empty result.
      if (modifiers.ctrl) return {};
      return {27};
    case PcKey::Enter:
      if (modifiers.alt) return extended(0x1C);
      // Ctrl turns Enter's carriage return into a line feed.
      if (modifiers.ctrl) return {10};
      return {13};
    case PcKey::Backspace:
      if (modifiers.alt) return extended(0x0E);
      if (modifiers.ctrl) return {127};
      return {8};
    case PcKey::Tab:
      if (modifiers.alt) return extended(0xA5);
      if (modifiers.ctrl) return extended(0x94);
      // Tab is the one key of these four where Shift makes a difference.
      if (modifiers.shift) return extended(0x0F);
      return {9};
    default:
      return {};
  }
}

}  // namespace

std::vector<std::uint8_t> keyBytes(PcKey key, Modifiers modifiers) {
  if (isFunctionKey(key)) return functionKeyBytes(key, modifiers);
  const auto cursor = std::find_if(CursorKeys.begin(), CursorKeys.end(),
                                   [key](const CursorKeyCodes& codes) { return codes.key == key; });
  // Must be settled before controlKeyBytes(), which knows only its four keys and gives no bytes
  // for others.
  if (cursor != CursorKeys.end()) return cursorKeyBytes(*cursor, modifiers);
  return controlKeyBytes(key, modifiers);
}

std::vector<std::uint8_t> characterBytes(char character, Modifiers modifiers) {
  // std::isalpha and std::tolower need a value in the range of unsigned char; a plain char may be
  // negative.
  const auto byte = static_cast<unsigned char>(character);
  // The limit of 128 keeps letters that a locale adds from indexing past the 26 scan codes.
  const bool letter = std::isalpha(byte) != 0 && byte < 128;
  const bool digit = character >= '0' && character <= '9';
  if (modifiers.alt) {
    // Case does not matter: 'q' and 'Q' both have index 16 and give scan code 0x10.
    if (letter) return extended(LetterScanCodes[std::tolower(byte) - 'a']);
    if (digit) return extended(altDigitCode(character));
    return {};
  }
  if (modifiers.ctrl) {
    // Letters become 1 to 26, so Ctrl-C gives 3. Digits and other characters give nothing with
    // Ctrl.
    if (letter) return {static_cast<std::uint8_t>(std::tolower(byte) - 'a' + 1)};
    return {};
  }
  // A lone zero would be taken for the start of a two-byte key.
  if (byte == 0) return {};
  return {byte};
}

std::optional<std::uint8_t> codePageByte(char32_t character) {
  // Code points 1 to 127 stand for themselves. Zero falls through to the table, which does not
  // hold it, and so has no byte.
  if (character >= 1 && character < 128) return static_cast<std::uint8_t>(character);
  if (character > 0xFFFF) return std::nullopt;
  const auto found = std::find(CodePage437High.begin(), CodePage437High.end(), character);
  if (found == CodePage437High.end()) return std::nullopt;
  // The position in the table is the distance from 128: U+00E9 stands at index 2 and gives 130,
  // and U+00A0, the last entry, gives 255.
  return static_cast<std::uint8_t>(128 + (found - CodePage437High.begin()));
}

std::optional<PcKey> keyNamed(std::string_view name) {
  for (const auto& [keyName, key] : KeyNames) {
    // The match is exact, so "Esc" or "ESC" finds no key.
    if (keyName == name) return key;
  }
  return std::nullopt;
}

std::vector<std::string_view> keyNames() {
  std::vector<std::string_view> names;
  // The extra place is for SpaceName, which is not taken from KeyNames and goes last. The names
  // are views, so no text is copied.
  names.reserve(KeyNames.size() + 1);
  for (const auto& named : KeyNames) names.push_back(named.first);
  names.push_back(SpaceName);
  return names;
}

}  // namespace platform
