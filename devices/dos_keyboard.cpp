#include "devices/dos_keyboard.h"

#include "devices/key_codes.h"
#include "platform/conio.h"

namespace {

// Scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> letterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right.
constexpr std::array<std::uint8_t, 10> cursorBlockScanCodes = {
    0x52, 0x53, 0x47, 0x4F, 0x49, 0x51, 0x48, 0x50, 0x4B, 0x4D,
};

// Consecutive scan codes that get consecutive key codes.
struct Run {
  std::uint8_t firstScanCode;
  std::int16_t firstCode;
  int length;
};

// The digit row with Alt shares the codes of Alt-F1 to Alt-F10.
constexpr std::array<Run, 9> functionKeyRuns = {{
    {0x3B, KeyF1, 10},
    {0x85, KeyF11, 2},
    {0x68, KeyAltF1, 10},
    {0x8B, KeyAltF11, 2},
    {0x54, KeyShiftF1, 10},
    {0x87, KeyShiftF11, 2},
    {0x5E, KeyCtrlF1, 10},
    {0x89, KeyCtrlF11, 2},
    {0x78, KeyAltF1, 10},
}};

template <std::size_t N>
constexpr void enter(std::array<std::int16_t, DOSKeyboard::extendedKeyCount>& table,
                     const std::array<std::uint8_t, N>& scanCodes, std::int16_t firstCode) {
  for (std::size_t i = 0; i < N; ++i) table[scanCodes[i]] = static_cast<std::int16_t>(firstCode + i);
}

constexpr std::array<std::int16_t, DOSKeyboard::extendedKeyCount> buildExtendedKeyTable() {
  std::array<std::int16_t, DOSKeyboard::extendedKeyCount> table{};
  enter(table, letterScanCodes, KeyAltA);
  enter(table, cursorBlockScanCodes, KeyInsert);
  for (const Run& run : functionKeyRuns) {
    for (int i = 0; i < run.length; ++i) {
      table[run.firstScanCode + i] = static_cast<std::int16_t>(run.firstCode + i);
    }
  }
  return table;
}

}  // namespace

const std::array<std::int16_t, DOSKeyboard::extendedKeyCount> DOSKeyboard::extendedKeyTable =
    buildExtendedKeyTable();

std::int16_t DOSKeyboard::hasKey() { return kbhit() != 0 ? 1 : 0; }

std::int16_t DOSKeyboard::readKey() {
  const int first = getch();
  if (first != 0) return static_cast<std::int16_t>(first);
  // Scan codes past the table are keys without a code, like the table's zeros.
  const int second = getch();
  if (second < 0 || second >= extendedKeyCount) return 0;
  return extendedKeyTable[second];
}
