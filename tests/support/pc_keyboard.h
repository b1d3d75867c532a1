#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "devices/dos_keyboard.h"
#include "devices/key_codes.h"
#include "platform/host/headless_host.h"

// The PC keyboard as the BIOS reports it, which the key tables of both
// interactive hosts are checked against, and the check that a key's bytes
// reach the program's keyboard as its code.
namespace pc_keyboard {

using Bytes = std::vector<std::uint8_t>;

// A key the BIOS reports as a zero and its scan code.
inline Bytes extended(int scanCode) { return {0, static_cast<std::uint8_t>(scanCode)}; }

// The scan codes of the letters, a to z.
inline constexpr std::array<int, 26> LetterScanCodes = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// A key of the cursor block: its scan code alone and with Ctrl, and what
// readKey makes of it alone.
struct CursorKey {
  int plain;
  int ctrl;
  std::int16_t code;
};

inline constexpr CursorKey Insert{0x52, 0x92, KeyInsert};
inline constexpr CursorKey Delete{0x53, 0x93, KeyDelete};
inline constexpr CursorKey Home{0x47, 0x77, KeyHome};
inline constexpr CursorKey End{0x4F, 0x75, KeyEnd};
inline constexpr CursorKey PageUp{0x49, 0x84, KeyPageUp};
inline constexpr CursorKey PageDown{0x51, 0x76, KeyPageDown};
inline constexpr CursorKey Up{0x48, 0x8D, KeyUp};
inline constexpr CursorKey Down{0x50, 0x91, KeyDown};
inline constexpr CursorKey Left{0x4B, 0x73, KeyLeft};
inline constexpr CursorKey Right{0x4D, 0x74, KeyRight};

// The function keys with one set of modifiers: F1 to F10 from one scan code
// on, F11 and F12 from another, and readKey's code for F1.
struct FunctionRun {
  int firstTen;
  int eleven;
  std::int16_t firstCode;

  // index: 0 for F1.
  int scanCode(int index) const { return index < 10 ? firstTen + index : eleven + index - 10; }
};

inline constexpr FunctionRun PlainF{0x3B, 0x85, KeyF1};
inline constexpr FunctionRun ShiftF{0x54, 0x87, KeyShiftF1};
inline constexpr FunctionRun CtrlF{0x5E, 0x89, KeyCtrlF1};
inline constexpr FunctionRun AltF{0x68, 0x8B, KeyAltF1};

// Alt-1 to Alt-9 and Alt-0 share the scan codes and codes of Alt-F1 to Alt-F10.
inline constexpr int AltDigitScanCode = 0x78;

// The bytes, typed on a fresh console, give code in one readKey.
inline void expectReadKeyGives(const Bytes& bytes, std::int16_t code) {
  platform::HeadlessHost& host = platform::useHeadlessHost();
  for (const std::uint8_t byte : bytes) host.console().push(byte);
  DOSKeyboard keyboard;
  EXPECT_EQ(keyboard.readKey(), code);
  EXPECT_TRUE(host.console().empty()) << "one key, one readKey";
}

}  // namespace pc_keyboard
