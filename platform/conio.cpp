#include "platform/conio.h"

#include "platform/host/host.h"

int kbhit() {
  platform::Host& host = platform::currentHost();
  host.beginPass();
  return host.console().empty() ? 0 : 1;
}

int getch() {
  platform::Host& host = platform::currentHost();
  if (host.console().empty()) host.waitForByte();
  // A host with no input to come (no window open) answers with a zero byte
  // rather than read from an empty console.
  return host.console().empty() ? 0 : host.console().pop();
}
