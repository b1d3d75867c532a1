/*
 * Checks how SDL key presses and UTF-8 text become the bytes that a console read returns. The add
 * functions append rows to one vector, which translatedKeys gathers. The first test puts each row
 * through windowKeyBytes, compares the bytes and passes them on to expectReadKeyGives, so that the
 * translation and its reader agree on a code. The other two cover the division of work: keys that
 * must give nothing because text input delivers them, and that text turned into code page bytes.
 */
#include "platform/window/window_keys.h"

#include <SDL_keycode.h>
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

struct KeyRow {
  std::string name;
  SDL_Keycode key;
  std::uint16_t modifiers;
  Bytes bytes;        // what the console must get
  // 0 in the rows for Ctrl with a cursor key and for Shift+Tab, whose bytes are still compared in
  // full.
  std::int16_t code;  // what readKey makes of it
};

// One cursor key under its two SDL codes, its own key and the keypad key that shares its meaning;
// both must give the same bytes.
struct CursorKey {
  const char* name;
  SDL_Keycode key;
  SDL_Keycode keypad;
  pc_keyboard::CursorKey pc;
};

constexpr std::array<CursorKey, 10> CursorKeys = {{
    {"Insert", SDLK_INSERT, SDLK_KP_0, pc_keyboard::Insert},
    {"Delete", SDLK_DELETE, SDLK_KP_PERIOD, pc_keyboard::Delete},
    {"Home", SDLK_HOME, SDLK_KP_7, pc_keyboard::Home},
    {"End", SDLK_END, SDLK_KP_1, pc_keyboard::End},
    {"PageUp", SDLK_PAGEUP, SDLK_KP_9, pc_keyboard::PageUp},
    {"PageDown", SDLK_PAGEDOWN, SDLK_KP_3, pc_keyboard::PageDown},
    {"Up", SDLK_UP, SDLK_KP_8, pc_keyboard::Up},
    {"Down", SDLK_DOWN, SDLK_KP_2, pc_keyboard::Down},
    {"Left", SDLK_LEFT, SDLK_KP_4, pc_keyboard::Left},
    {"Right", SDLK_RIGHT, SDLK_KP_6, pc_keyboard::Right},
}};

// The function keys with one set of modifiers.
struct FunctionRun {
  const char* prefix;
  std::uint16_t modifiers;
  pc_keyboard::FunctionRun pc;
};

// Each entry yields twelve rows, F1 to F12, so the four make 48.
constexpr std::array<FunctionRun, 4> FunctionRuns = {{
    {"", KMOD_NONE, pc_keyboard::PlainF},
    {"Shift+", KMOD_LSHIFT, pc_keyboard::ShiftF},
    {"Ctrl+", KMOD_LCTRL, pc_keyboard::CtrlF},
    {"Alt+", KMOD_LALT, pc_keyboard::AltF},
}};

// The index i is the letter's place from 0 and is added to SDLK_a and KeyAltA alike, so both must
// run in alphabetical order. For i = 2, Alt+C expects KeyAltA + 2 and Ctrl+C the byte 3.
void addLetters(std::vector<KeyRow>& rows) {
  for (int i = 0; i < 26; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    const SDL_Keycode key = SDLK_a + i;
    // The scan code needs a table, since scan codes follow the rows of the keyboard and not the
    // alphabet.
    rows.push_back({"Alt+" + letter, key, KMOD_LALT, extended(pc_keyboard::LetterScanCodes[i]),
                    static_cast<std::int16_t>(KeyAltA + i)});
    rows.push_back({"Ctrl+" + letter,
                    key,
                    KMOD_RCTRL,
                    {static_cast<std::uint8_t>(i + 1)},
                    static_cast<std::int16_t>(i + 1)});
  }
  // The loop holds only the left Alt, alone; these two rows require that the right Alt counts as
  // well and that an added Shift changes nothing.
  rows.push_back({"right Alt+L", SDLK_l, KMOD_RALT, extended(0x26), KeyAltL});
  rows.push_back({"Alt+Shift+S", SDLK_s, KMOD_LALT | KMOD_LSHIFT, extended(0x1F), KeyAltS});
}

void addCursorKeys(std::vector<KeyRow>& rows) {
  for (const CursorKey& k : CursorKeys) {
    const std::string name = k.name;
    rows.push_back({name, k.key, KMOD_NONE, extended(k.pc.plain), k.pc.code});
    // NumLock must leave the separate cursor keys alone. The keypad keys are tried here without it
    // only, because with NumLock they type digits.
    rows.push_back({name + " with NumLock", k.key, KMOD_NUM, extended(k.pc.plain), k.pc.code});
    rows.push_back({"keypad " + name, k.keypad, KMOD_NONE, extended(k.pc.plain), k.pc.code});
    rows.push_back({"Ctrl+" + name, k.key, KMOD_LCTRL, extended(k.pc.ctrl), 0});
    rows.push_back({"Ctrl+keypad " + name, k.keypad, KMOD_LCTRL, extended(k.pc.ctrl), 0});
  }
}

void addFunctionKeys(std::vector<KeyRow>& rows) {
  for (const FunctionRun& run : FunctionRuns) {
    for (int i = 0; i < 12; ++i) {
      // The code counts up from firstCode, while the scan code is asked for by index, as on a PC
      // keyboard F11 and F12 do not follow on from F10. Shift+F3 has i = 2 and expects firstCode +
      // 2.
      rows.push_back({run.prefix + std::string("F") + std::to_string(i + 1), SDLK_F1 + i, run.modifiers,
                      extended(run.pc.scanCode(i)), static_cast<std::int16_t>(run.pc.firstCode + i)});
    }
  }
}

void addAltDigits(std::vector<KeyRow>& rows) {
  for (int i = 0; i < 10; ++i) {
    // Runs in the order of the key row, 1 to 9 and then 0: i = 0 gives 1, i = 9 gives 0. The scan
    // code and the expected code count with i, not with the digit.
    const int digit = (i + 1) % 10;
    rows.push_back({"Alt+" + std::to_string(digit), SDLK_0 + digit, KMOD_LALT,
                    extended(pc_keyboard::AltDigitScanCode + i), static_cast<std::int16_t>(KeyAltF1 + i)});
  }
}

void addControlKeys(std::vector<KeyRow>& rows) {
  rows.push_back({"Esc", SDLK_ESCAPE, KMOD_NONE, {27}, KeyEscape});
  rows.push_back({"Enter", SDLK_RETURN, KMOD_NONE, {13}, 13});
  // Tried with NumLock on: unlike the keypad's digits, this key must still give its byte then.
  rows.push_back({"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, {13}, 13});
  rows.push_back({"Backspace", SDLK_BACKSPACE, KMOD_NONE, {8}, 8});
  rows.push_back({"Tab", SDLK_TAB, KMOD_NONE, {9}, 9});
  rows.push_back({"Shift+Tab", SDLK_TAB, KMOD_RSHIFT, extended(0x0F), 0});
}

std::vector<KeyRow> translatedKeys() {
  std::vector<KeyRow> rows;
  addLetters(rows);
  addCursorKeys(rows);
  addFunctionKeys(rows);
  addAltDigits(rows);
  addControlKeys(rows);
  return rows;
}

TEST(WindowKeys, EveryKeyReachesReadKeyAsItsCode) {
  for (const KeyRow& row : translatedKeys()) {
    SCOPED_TRACE(row.name);
    const Bytes bytes = platform::windowKeyBytes(row.key, row.modifiers);
    // Ends the test at the first wrong row, so readKey is not fed bytes already known to be wrong.
    ASSERT_EQ(bytes, row.bytes);
    pc_keyboard::expectReadKeyGives(bytes, row.code);
  }
}

// Plain characters come from the window's text input, in the user's layout;
// modifier keys alone and keypad digits with NumLock give no bytes here.
TEST(WindowKeys, KeysThatTextInputDeliversGiveNoBytes) {
  const struct {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
  } rows[] = {
      {"l", SDLK_l, KMOD_NONE},
      {"Shift+l", SDLK_l, KMOD_LSHIFT},
      {"5", SDLK_5, KMOD_NONE},
      {"keypad 7 with NumLock", SDLK_KP_7, KMOD_NUM},
      {"Alt alone", SDLK_LALT, KMOD_LALT},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT},
      {"space", SDLK_SPACE, KMOD_NONE},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(platform::windowKeyBytes(row.key, row.modifiers).empty()) << row.name;
  }
}

// Characters without a code page byte and broken sequences are dropped while their neighbours
// stay: a, e acute, an emoji and b give three bytes.
TEST(WindowKeys, TextBecomesCodePageBytes) {
  // The emoji row's literal is split before the b because a hex escape takes in every hex digit
  // that follows: \x80b would be read as one escape.
  const struct {
    const char* text;
    Bytes bytes;
  } rows[] = {
      {"L", {76}},
      {"l", {108}},
      {"\xC3\xA9", {0x82}},  // e acute
      {"\xC3\x84", {0x8E}},  // A diaeresis
      {"\xC3\x9F", {0xE1}},  // sharp s
      {"\xE2\x82\xAC", {}},  // euro sign: not in the code page
      {"a\xC3\xA9\xF0\x9F\x98\x80"
       "b",
       {97, 0x82, 98}},  // with an emoji between
      {"\xC3", {}},      // a sequence cut short
      {"\xA9x", {120}},  // a stray continuation byte
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::windowTextBytes(row.text), row.bytes) << '"' << row.text << '"';
  }
}

}  // namespace
