#include <cstdio>

#include "devices/dos_keyboard.h"
#include "devices/graphics_screen.h"
#include "devices/ms_mouse.h"
#include "platform/runtime.h"
#include "platform/window/window_host.h"

// Prints each key code that readKey returns in the window, one a line, until
// the window is closed. It never asks the mouse, so it takes keys only.
int main() {
  platform::installTerminateHandler();
  platform::useWindowHost();
  MSMouse mouse;
  GraphicsScreen screen(&mouse);
  DOSKeyboard keyboard;
  for (;;) {
    if (keyboard.hasKey() == 0) continue;
    std::printf("%d\n", keyboard.readKey());
    std::fflush(stdout);
  }
}
