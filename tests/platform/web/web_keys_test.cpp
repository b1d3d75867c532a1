/*
 * Checks the path of a browser key press to the console: webKeyBytes turns the event's code, key
 * and modifiers into the bytes a PC keyboard would give, and readKey turns those bytes into one
 * 16-bit code. The add functions build a table of keys with the result wanted at both stages, and
 * one test runs each row through both. Two more tests cover keys that give no bytes, and
 * webKeyWithheld, which decides from the key, the modifiers and those bytes whether the browser is
 * kept from acting on the press.
 */
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/key_codes.h"
#include "tests/support/pc_keyboard.h"

namespace {

using pc_keyboard::Bytes;
using pc_keyboard::extended;
using platform::Modifiers;

// The three flags stand in the order shift, control, alt.
constexpr Modifiers Plain{};
constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers Alt{false, false, true};
constexpr Modifiers AltShift{true, false, true};

// One key press with what is expected of it after each stage. The name serves only to identify the
// row when a check fails.
struct KeyRow {
  std::string name;
  std::string code;  // KeyboardEvent.code
  std::string key;   // KeyboardEvent.key
  Modifiers modifiers;
  Bytes bytes;          // what the console must get
  std::int16_t code16;  // what readKey makes of it
};

// A cursor key that can be pressed in two places: on its own key and, with NumLock off, on the
// keypad. The browser then reports the same key value but a different code, and both must give the
// same bytes.
struct CursorKey {
  const char* code;
  const char* keypad;  // the keypad key's code; its key is code with NumLock off
  pc_keyboard::CursorKey pc;
};

constexpr std::array<CursorKey, 10> CursorKeys = {{
    {"Insert", "Numpad0", pc_keyboard::Insert},
    {"Delete", "NumpadDecimal", pc_keyboard::Delete},
    {"Home", "Numpad7", pc_keyboard::Home},
    {"End", "Numpad1", pc_keyboard::End},
    {"PageUp", "Numpad9", pc_keyboard::PageUp},
    {"PageDown", "Numpad3", pc_keyboard::PageDown},
    {"ArrowUp", "Numpad8", pc_keyboard::Up},
    {"ArrowDown", "Numpad2", pc_keyboard::Down},
    {"ArrowLeft", "Numpad4", pc_keyboard::Left},
    {"ArrowRight", "Numpad6", pc_keyboard::Right},
}};

// Adds each letter with Alt and with Ctrl. Alt gives an extended scan code, taken from a table
// because scan codes follow the keyboard's rows and not the alphabet, while the codes expected
// from readKey do run in alphabetical order. Ctrl gives the letter's place in the alphabet as a
// single byte: for C, i is 2, so both the byte and the code are 3.
void addLetters(std::vector<KeyRow>& rows) {
  for (int i = 0; i < 26; ++i) {
    const std::string code = std::string("Key") + static_cast<char>('A' + i);
    const std::string key(1, static_cast<char>('a' + i));
    rows.push_back({"Alt+" + code, code, key, Alt, extended(pc_keyboard::LetterScanCodes[i]),
                    static_cast<std::int16_t>(KeyAltA + i)});
    rows.push_back({"Ctrl+" + code,
                    code,
                    key,
                    Ctrl,
                    {static_cast<std::uint8_t>(i + 1)},
                    static_cast<std::int16_t>(i + 1)});
  }
  // Shift held along with Alt changes the reported key to a capital but must not change the
  // result.
  rows.push_back({"Alt+Shift+S", "KeyS", "S", AltShift, extended(0x1F), KeyAltS});
  // The key's place counts, not the layout's letter: A on a French keyboard.
  rows.push_back({"Alt+Q where the layout has A", "KeyQ", "a", Alt, extended(0x10), KeyAltQ});
}

void addCursorKeys(std::vector<KeyRow>& rows) {
  for (const CursorKey& k : CursorKeys) {
    const std::string name = k.code;
    rows.push_back({name, k.code, k.code, Plain, extended(k.pc.plain), k.pc.code});
    rows.push_back(
        {"keypad " + name + " without NumLock", k.keypad, k.code, Plain, extended(k.pc.plain), k.pc.code});
    // With Ctrl the console still gets bytes of its own for the key, but readKey is expected to
    // make 0 of them.
    rows.push_back({"Ctrl+" + name, k.code, k.code, Ctrl, extended(k.pc.ctrl), 0});
  }
}

// Adds F1 to F12 under four modifier states. Each run brings its own scan codes, asked for by
// index, and a first code from which the other eleven count up: F3 has i = 2 and so expects
// firstCode + 2.
void addFunctionKeys(std::vector<KeyRow>& rows) {
  const struct {
    const char* prefix;
    Modifiers modifiers;
    pc_keyboard::FunctionRun pc;
  } runs[] = {
      {"", Plain, pc_keyboard::PlainF},
      {"Shift+", Shift, pc_keyboard::ShiftF},
      {"Ctrl+", Ctrl, pc_keyboard::CtrlF},
      {"Alt+", Alt, pc_keyboard::AltF},
  };
  for (const auto& run : runs) {
    for (int i = 0; i < 12; ++i) {
      const std::string code = "F" + std::to_string(i + 1);
      rows.push_back({run.prefix + code, code, code, run.modifiers, extended(run.pc.scanCode(i)),
                      static_cast<std::int16_t>(run.pc.firstCode + i)});
    }
  }
}

// The digits follow the keyboard's top row, where 0 comes after 9. So i = 0 is digit 1 and i = 9
// is (9 + 1) % 10 = 0, with the scan code and the expected code both counting up by i.
void addAltDigits(std::vector<KeyRow>& rows) {
  for (int i = 0; i < 10; ++i) {
    const std::string digit = std::to_string((i + 1) % 10);
    rows.push_back({"Alt+" + digit, "Digit" + digit, digit, Alt, extended(pc_keyboard::AltDigitScanCode + i),
                    static_cast<std::int16_t>(KeyAltF1 + i)});
  }
}

// Adds single keys whose bytes follow no run. For plain text the character in key decides, not the
// place of the key: KeyQ with key "a" gives 97, where the same press with Alt counts as Q.
void addControlAndTextKeys(std::vector<KeyRow>& rows) {
  rows.push_back({"Esc", "Escape", "Escape", Plain, {27}, KeyEscape});
  // Alt+Esc and Shift+Tab give extended bytes, of which readKey makes 0, unlike the same keys
  // pressed alone.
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
  // The key arrives as UTF-8, here the two bytes C3 A9, and must leave as the one byte of the PC
  // code page, 0x82. The code is 0x82 as well, so the byte must not be sign-extended on its way
  // through readKey.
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
  for (const KeyRow& row : translatedKeys()) {
    SCOPED_TRACE(row.name);
    const Bytes bytes = platform::webKeyBytes(row.code, row.key, row.modifiers);
    // ASSERT ends the test at the first wrong row, so readKey is only ever fed bytes that have
    // already been found right.
    ASSERT_EQ(bytes, row.bytes);
    pc_keyboard::expectReadKeyGives(bytes, row.code16);
  }
}

// These the page leaves to the browser.
TEST(WebKeys, KeysThePcKeyboardHasNoBytesForGiveNone) {
  // The key texts here cover the ways a key can fail to be one character of the code page: a name
  // such as "Dead", two letters, a character the page lacks, and C3, a UTF-8 lead byte without the
  // byte that must follow it.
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

// The browser keeps its own action for every key but the editor's and those
// that would scroll the page, whether or not the key gives the console bytes.
TEST(WebKeys, OnlyTheEditorsKeysAndScrollingKeysAreWithheldFromTheBrowser) {
  constexpr Modifiers CtrlShift{true, true, false};
  // Having bytes does not decide the matter: Tab and Alt+Esc give the console bytes and still stay
  // with the browser. Modifiers count too, since Esc is withheld alone or with Shift but not with
  // Alt, and ArrowLeft alone but not with Alt.
  const struct {
    const char* name;
    const char* code;
    const char* key;
    Modifiers modifiers;
    bool withheld;
  } rows[] = {
      {"Alt+L", "KeyL", "l", Alt, true},
      {"Alt+R", "KeyR", "r", Alt, true},
      {"Alt+E", "KeyE", "e", Alt, true},
      {"Alt+S", "KeyS", "s", Alt, true},
      {"Alt+Shift+S", "KeyS", "S", AltShift, true},
      {"Esc", "Escape", "Escape", Plain, true},
      {"Shift+Esc", "Escape", "Escape", Shift, true},
      {"space", "Space", " ", Plain, true},
      {"PageDown", "PageDown", "PageDown", Plain, true},
      {"ArrowLeft", "ArrowLeft", "ArrowLeft", Plain, true},
      {"keypad ArrowUp without NumLock", "Numpad8", "ArrowUp", Plain, true},
      {"Ctrl+End", "End", "End", Ctrl, true},
      {"Alt+Left: back", "ArrowLeft", "ArrowLeft", Alt, false},
      {"Ctrl+R: reload", "KeyR", "r", Ctrl, false},
      {"F5: reload", "F5", "F5", Plain, false},
      {"Ctrl+L: the address bar", "KeyL", "l", Ctrl, false},
      {"Alt+D: the address bar", "KeyD", "d", Alt, false},
      {"F12: developer tools", "F12", "F12", Plain, false},
      {"Ctrl+Shift+I: developer tools", "KeyI", "I", CtrlShift, false},
      {"Ctrl+F: find", "KeyF", "f", Ctrl, false},
      {"Ctrl+P: print", "KeyP", "p", Ctrl, false},
      {"Ctrl+S: save", "KeyS", "s", Ctrl, false},
      {"F11: full screen", "F11", "F11", Plain, false},
      {"Tab: the next control", "Tab", "Tab", Plain, false},
      {"Shift+Tab", "Tab", "Tab", Shift, false},
      {"Alt+Esc", "Escape", "Escape", Alt, false},
      {"r", "KeyR", "r", Plain, false},
      {"Alt+F", "KeyF", "f", Alt, false},
      {"Shift alone", "ShiftLeft", "Shift", Shift, false},
  };
  for (const auto& row : rows) {
    // The bytes have to be worked out first because webKeyWithheld takes them in place of the
    // key's code.
    const Bytes bytes = platform::webKeyBytes(row.code, row.key, row.modifiers);
    EXPECT_EQ(platform::webKeyWithheld(row.key, row.modifiers, bytes), row.withheld) << row.name;
  }
}

}  // namespace
