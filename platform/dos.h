#pragma once

#include "platform/machine/mouse_interrupt.h"

// The mouse driver's software interrupt, as the devices reach it.

using InterruptHandler = void (*)(Registers& registers);

// Null when nothing is installed at that vector (no mouse driver).
InterruptHandler getvect(int interruptNumber);
// Calls the handler at the vector; does nothing when there is none.
void int86(int interruptNumber, Registers& registers);
