#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/dos_keyboard.h"
#include "devices/key_codes.h"
#include "platform/host/headless_host.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Modifiers;

constexpr Modifiers Plain{};
constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers Alt{false, false, true};
constexpr Modifiers AltShift{true, false, true};

struct KeyRow {
  std::string name;
  std::string code;  // KeyboardEvent.code
  std::string key;   // KeyboardEvent.key
  Modifiers modifiers;
  Bytes bytes;          // what the console must get
  std::int16_t code16;  // what readKey makes of it
};

Bytes extended(int scanCode) { return {0, static_cast<std::uint8_t>(scanCode)}; }

constexpr std::array<int, 26> LetterScanCodes = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct CursorKey {
  const char* code;
  const char* keypad;  // the keypad key's code; its key is code with NumLock off
  int plain;
  int ctrl;
  std::int16_t code16;
};

constexpr std::array<CursorKey, 10> CursorKeys = {{
    {"Insert", "Numpad0", 0x52, 0x92, KeyInsert},
    {"Delete", "NumpadDecimal", 0x53, 0x93, KeyDelete},
    {"Home", "Numpad7", 0x47, 0x77, KeyHome},
    {"End", "Numpad1", 0x4F, 0x75, KeyEnd},
    {"PageUp", "Numpad9", 0x49, 0x84, KeyPageUp},
    {"PageDown", "Numpad3", 0x51, 0x76, KeyPageDown},
    {"ArrowUp", "Numpad8", 0x48, 0x8D, KeyUp},
    {"ArrowDown", "Numpad2", 0x50, 0x91, KeyDown},
    {"ArrowLeft", "Numpad4", 0x4B, 0x73, KeyLeft},
    {"ArrowRight", "Numpad6", 0x4D, 0x74, KeyRight},
}};

void addLetters(std::vector<KeyRow>& rows) {
  for (int i = 0; i < 26; ++i) {
    const std::string code = std::string("Key") + static_cast<char>('A' + i);
    const std::string key(1, static_cast<char>('a' + i));
    rows.push_back({"Alt+" + code, code, key, Alt, extended(LetterScanCodes[i]),
                    static_cast<std::int16_t>(KeyAltA + i)});
    rows.push_back({"Ctrl+" + code,
                    code,
                    key,
                    Ctrl,
                    {static_cast<std::uint8_t>(i + 1)},
                    static_cast<std::int16_t>(i + 1)});
  }
  rows.push_back({"Alt+Shift+S", "KeyS", "S", AltShift, extended(0x1F), KeyAltS});
  // The key's place counts, not the layout's letter: A on a French keyboard.
  rows.push_back({"Alt+Q where the layout has A", "KeyQ", "a", Alt, extended(0x10), KeyAltQ});
}

void addCursorKeys(std::vector<KeyRow>& rows) {
  for (const CursorKey& k : CursorKeys) {
    const std::string name = k.code;
    rows.push_back({name, k.code, k.code, Plain, extended(k.plain), k.code16});
    rows.push_back(
        {"keypad " + name + " without NumLock", k.keypad, k.code, Plain, extended(k.plain), k.code16});
    rows.push_back({"Ctrl+" + name, k.code, k.code, Ctrl, extended(k.ctrl), 0});
  }
}

void addFunctionKeys(std::vector<KeyRow>& rows) {
  const struct {
    const char* prefix;
    Modifiers modifiers;
    int firstTen;
    int eleven;
    std::int16_t firstCode;
  } runs[] = {
      {"", Plain, 0x3B, 0x85, KeyF1},
      {"Shift+", Shift, 0x54, 0x87, KeyShiftF1},
      {"Ctrl+", Ctrl, 0x5E, 0x89, KeyCtrlF1},
      {"Alt+", Alt, 0x68, 0x8B, KeyAltF1},
  };
  for (const auto& run : runs) {
    for (int i = 0; i < 12; ++i) {
      const std::string code = "F" + std::to_string(i + 1);
      const int scanCode = i < 10 ? run.firstTen + i : run.eleven + i - 10;
      rows.push_back({run.prefix + code, code, code, run.modifiers, extended(scanCode),
                      static_cast<std::int16_t>(run.firstCode + i)});
    }
  }
}

// Alt-1..Alt-9 and Alt-0 share the codes of Alt-F1..Alt-F10.
void addAltDigits(std::vector<KeyRow>& rows) {
  for (int i = 0; i < 10; ++i) {
    const std::string digit = std::to_string((i + 1) % 10);
    rows.push_back({"Alt+" + digit, "Digit" + digit, digit, Alt, extended(0x78 + i),
                    static_cast<std::int16_t>(KeyAltF1 + i)});
  }
}

void addControlAndTextKeys(std::vector<KeyRow>& rows) {
  rows.push_back({"Esc", "Escape", "Escape", Plain, {27}, KeyEscape});
  rows.push_back({"Alt+Esc", "Escape", "Escape", Alt, extended(0x01), 0});
  rows.push_back({"Enter", "Enter", "Enter", Plain, {13}, 13});
  rows.push_back({"keypad Enter", "NumpadEnter", "Enter", Plain, {13}, 13});
  rows.push_back({"Backspace", "Backspace", "Backspace", Plain, {8}, 8});
  rows.push_back({"Tab", "Tab", "Tab", Plain, {9}, 9});
  rows.push_back({"Shift+Tab", "Tab", "Tab", Shift, extended(0x0F), 0});
  rows.push_back({"l", "KeyL", "l", Plain, {108}, 108});
  rows.push_back({"Shift+l", "KeyL", "L", Shift, {76}, 76});
  rows.push_back({"a where the layout has it on Q", "KeyQ", "a", Plain, {97}, 97});
  rows.push_back({"space", "Space", " ", Plain, {32}, 32});
  rows.push_back({"keypad 7 with NumLock", "Numpad7", "7", Plain, {55}, 55});
  rows.push_back({"e acute", "Digit2", "\xC3\xA9", Plain, {0x82}, 0x82});
}

std::vector<KeyRow> translatedKeys() {
  std::vector<KeyRow> rows;
  addLetters(rows);
  addCursorKeys(rows);
  addFunctionKeys(rows);
  addAltDigits(rows);
  addControlAndTextKeys(rows);
  return rows;
}

TEST(WebKeys, EveryKeyReachesReadKeyAsItsCode) {
  platform::HeadlessHost& host = platform::useHeadlessHost();
  DOSKeyboard keyboard;
  for (const KeyRow& row : translatedKeys()) {
    SCOPED_TRACE(row.name);
    const Bytes bytes = platform::webKeyBytes(row.code, row.key, row.modifiers);
    ASSERT_EQ(bytes, row.bytes);
    for (const std::uint8_t byte : bytes) host.console().push(byte);
    EXPECT_EQ(keyboard.readKey(), row.code16);
    EXPECT_TRUE(host.console().empty()) << "one key, one readKey";
  }
}

// These the page leaves to the browser.
TEST(WebKeys, KeysThePcKeyboardHasNoBytesForGiveNone) {
  const struct {
    const char* name;
    const char* code;
    const char* key;
    Modifiers modifiers;
  } rows[] = {
      {"Shift alone", "ShiftLeft", "Shift", Shift},
      {"Alt alone", "AltLeft", "Alt", Alt},
      {"Ctrl+Esc", "Escape", "Escape", Ctrl},
      {"Alt+comma", "Comma", ",", Alt},
      {"Ctrl+5", "Digit5", "5", Ctrl},
      {"a dead key", "BracketLeft", "Dead", Plain},
      {"euro sign: not in the code page", "KeyE", "\xE2\x82\xAC", Plain},
      {"two characters", "KeyA", "ab", Plain},
      {"a broken sequence", "KeyA", "\xC3", Plain},
      {"Caps Lock", "CapsLock", "CapsLock", Plain},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::webKeyBytes(row.code, row.key, row.modifiers), Bytes{}) << row.name;
  }
}

}  // namespace
