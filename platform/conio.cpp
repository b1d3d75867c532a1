#include "conio.h"

#include "host.h"

int kbhit() {
  platform::Host& host = platform::currentHost();
  host.beginPass();
  return host.console().empty() ? 0 : 1;
}

int getch() {
  platform::Host& host = platform::currentHost();
  if (host.console().empty()) host.waitForByte();
  return host.console().pop();
}
