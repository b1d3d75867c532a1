#pragma once

#include <cstdint>

// The mouse driver's software interrupt, as the devices reach it.

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  const std::uint16_t* esdx = nullptr;  // function 9: the 32 mask words
};

using InterruptHandler = void (*)(Registers& registers);

inline constexpr int MouseInterrupt = 0x33;

// Null when nothing is installed at that vector (no mouse driver).
InterruptHandler getvect(int interruptNumber);
// Calls the handler at the vector; does nothing when there is none.
void int86(int interruptNumber, Registers& registers);
