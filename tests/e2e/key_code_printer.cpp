#include <cstdio>
#include <string>

#include "app/desktop_host.h"
#include "devices/dos_keyboard.h"
#include "devices/graphics_screen.h"
#include "devices/ms_mouse.h"
#include "platform/runtime.h"

// Prints each key code that readKey returns in the window, one a line, until
// the window is closed. It never asks the mouse, so it takes keys only.
int main() {
  platform::installTerminateHandler();
  if (const std::string wrong = useDesktopHost({}); !wrong.empty()) {
    std::fprintf(stderr, "key_code_printer: %s\n", wrong.c_str());
    return 2;
  }
  MSMouse mouse;
  GraphicsScreen screen(&mouse);
  DOSKeyboard keyboard;
  for (;;) {
    if (keyboard.hasKey() == 0) continue;
    std::printf("%d\n", keyboard.readKey());
    std::fflush(stdout);
  }
}
