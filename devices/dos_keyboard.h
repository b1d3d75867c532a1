#pragma once

#include <array>
#include <cstdint>

#include "devices/keyboard.h"

// The keyboard on DOS console input: an ordinary key is one byte, an
// extended key a zero byte and its scan code.
class DOSKeyboard final : public Keyboard {
 public:
  static constexpr int extendedKeyCount = 150;
  // Key code by the second byte of an extended key; 0 for a key without one.
  static const std::array<std::int16_t, extendedKeyCount> extendedKeyTable;

  std::int16_t hasKey() override;
  // Reads both bytes of an extended key.
  std::int16_t readKey() override;
};
