#pragma once

#include <cstdint>

#include "platform/dos.h"

// One mouse-driver request through the interrupt, with its answer.
inline Registers mouseRequest(std::uint16_t function, std::uint16_t bx = 0) {
  Registers registers;
  registers.ax = function;
  registers.bx = bx;
  int86(MouseInterrupt, registers);
  return registers;
}
