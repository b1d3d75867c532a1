/*
 * Feeds a table of Wayland key presses to platform::waylandKeyBytes and compares the bytes with
 * those expected. Bytes that match go on to pc_keyboard::expectReadKeyGives, which checks the key
 * code they lead to, so one row ties a press to both results.
 */
#include "platform/wayland/wayland_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>
#include <string>

#include "devices/key_codes.h"
#include "tests/support/pc_keyboard.h"

namespace {

using pc_keyboard::Bytes;
using pc_keyboard::extended;

// The flags are given by position: Shift, Ctrl, Alt.
constexpr platform::Modifiers None{};
constexpr platform::Modifiers Shift{true, false, false};
constexpr platform::Modifiers Ctrl{false, true, false};
constexpr platform::Modifiers Alt{false, false, true};
constexpr platform::Modifiers CtrlAlt{false, true, true};
constexpr platform::Modifiers AltShift{true, false, true};

// Presses as xkbcommon reports them on a US layout: the symbol in effect,
// the key's first level, the modifiers and the character typed.
struct KeyRow {
  std::string name;
  platform::WaylandKeyPress press;
  Bytes bytes;        // what the console must get
  // Compared only when bytes is not empty: for Ctrl+comma the 0 is a filler, for Shift+Tab it is
  // checked.
  std::int16_t code;  // what readKey makes of it
};

TEST(WaylandKeys, EachPressReachesReadKeyAsTheWindowsKeysDo) {
  // Keypad 7 has KP_Home as its first level in both states, yet gives '7' once a character is
  // typed and extended(0x47) without one. Alt+Shift+1 types '!' but must follow its first level,
  // 1. A typed character may still give no bytes, as with the euro sign.
  const KeyRow rows[] = {
      {"Esc", {XKB_KEY_Escape, XKB_KEY_Escape, None, 27}, {27}, KeyEscape},
      {"Enter", {XKB_KEY_Return, XKB_KEY_Return, None, '\r'}, {13}, 13},
      {"keypad Enter", {XKB_KEY_KP_Enter, XKB_KEY_KP_Enter, None, '\r'}, {13}, 13},
      {"Shift+Tab", {XKB_KEY_ISO_Left_Tab, XKB_KEY_Tab, Shift, '\t'}, extended(0x0F), 0},
      {"Ctrl+Alt+F1", {XKB_KEY_XF86Switch_VT_1, XKB_KEY_F1, CtrlAlt, 0}, extended(0x68), KeyAltF1},
      {"Alt+F5", {XKB_KEY_F5, XKB_KEY_F5, Alt, 0}, extended(0x6C), KeyAltF1 + 4},
      {"keypad Home without NumLock", {XKB_KEY_KP_Home, XKB_KEY_KP_Home, None, 0}, extended(0x47), KeyHome},
      {"Ctrl+keypad Home", {XKB_KEY_KP_Home, XKB_KEY_KP_Home, Ctrl, 0}, extended(0x77), 0},
      {"keypad 7 with NumLock", {XKB_KEY_KP_7, XKB_KEY_KP_Home, None, '7'}, {'7'}, '7'},
      {"Alt+L", {XKB_KEY_l, XKB_KEY_l, Alt, 'l'}, extended(0x26), KeyAltL},
      {"Alt+Shift+S", {XKB_KEY_S, XKB_KEY_s, AltShift, 'S'}, extended(0x1F), KeyAltS},
      {"Alt+Shift+1, by its key", {XKB_KEY_exclam, XKB_KEY_1, AltShift, '!'}, extended(0x78), KeyAltF1},
      {"Ctrl+A", {XKB_KEY_a, XKB_KEY_a, Ctrl, 1}, {1}, 1},
      {"Ctrl+comma", {XKB_KEY_comma, XKB_KEY_comma, Ctrl, ','}, {}, 0},
      {"Shift+l", {XKB_KEY_L, XKB_KEY_l, Shift, 'L'}, {'L'}, 'L'},
      {"AltGr+q on a German layout", {XKB_KEY_at, XKB_KEY_q, None, '@'}, {'@'}, '@'},
      {"e acute", {XKB_KEY_eacute, XKB_KEY_eacute, None, U'\u00e9'}, {0x82}, 0x82},
      {"euro sign, not in the code page", {XKB_KEY_EuroSign, XKB_KEY_e, None, U'\u20ac'}, {}, 0},
      {"Shift alone", {XKB_KEY_Shift_L, XKB_KEY_Shift_L, Shift, 0}, {}, 0},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes bytes = platform::waylandKeyBytes(row.press);
    // A mismatch ends the whole test here, so wrong bytes are not passed on and the rows after it
    // do not run.
    ASSERT_EQ(bytes, row.bytes);
    if (!bytes.empty()) pc_keyboard::expectReadKeyGives(bytes, row.code);
  }
}

}  // namespace
