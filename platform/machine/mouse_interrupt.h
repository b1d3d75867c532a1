#pragma once

#include <cstdint>

// The mouse interrupt as the devices call it and the stand-in driver answers
// it: the vector, the block of 16-bit registers a request carries, and the
// functions by their number in AX. Outside any namespace, as the run time's
// own declarations are (platform/dos.h gives them to the devices).

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  const std::uint16_t* esdx = nullptr;  // function 9: the 32 mask words
};

inline constexpr int MouseInterrupt = 0x33;

enum class MouseFunction : std::uint16_t {
  ResetAndStatus = 0,
  ShowCursor = 1,
  HideCursor = 2,
  PositionAndButtons = 3,
  SetPosition = 4,
  ButtonReleases = 6,
  DefineGraphicsCursor = 9,
};

inline Registers requestOf(MouseFunction function) {
  Registers registers;
  registers.ax = static_cast<std::uint16_t>(function);
  return registers;
}

// The function a request asks for; a number the driver does not know
// matches none of them.
inline MouseFunction functionOf(const Registers& registers) {
  return static_cast<MouseFunction>(registers.ax);
}
