/*
 * Passes the mouse driver's software interrupt on to the installed host. int86 looks the handler
 * up again at each call, so a driver that is absent makes it do nothing.
 */
#include "platform/dos.h"

#include "platform/host/host.h"

namespace {

void mouseInterrupt(Registers& registers) { platform::currentHost().mouseRequest(registers); }

}  // namespace

InterruptHandler getvect(int interruptNumber) {
  if (interruptNumber != MouseInterrupt) return nullptr;
  if (!platform::hostInstalled() || !platform::currentHost().hasMouseDriver()) return nullptr;
  return mouseInterrupt;
}

void int86(int interruptNumber, Registers& registers) {
  const InterruptHandler handler = getvect(interruptNumber);
  if (handler != nullptr) handler(registers);
}
