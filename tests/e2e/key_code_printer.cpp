#include <cstdio>
#include <string>

#include "devices/dos_keyboard.h"
#include "devices/graphics_screen.h"
#include "devices/ms_mouse.h"
#include "platform/runtime.h"
#include "platform/window/window_host.h"
#ifdef DIAGRAM_WAYLAND
#include "app/host_choice.h"
#include "platform/wayland/wayland_host.h"
#endif

// Prints each key code that readKey returns in the window, one a line, until
// the window is closed. It never asks the mouse, so it takes keys only.
int main() {
  platform::installTerminateHandler();
#ifdef DIAGRAM_WAYLAND
  const DesktopHostChoice choice = chooseDesktopHost();
  if (!choice.wrong.empty()) {
    std::fprintf(stderr, "key_code_printer: %s\n", choice.wrong.c_str());
    return 2;
  }
  if (choice.host == DesktopHost::Wayland) {
    platform::useWaylandHost();
  } else {
    platform::useWindowHost();
  }
#else
  platform::useWindowHost();
#endif
  MSMouse mouse;
  GraphicsScreen screen(&mouse);
  DOSKeyboard keyboard;
  for (;;) {
    if (keyboard.hasKey() == 0) continue;
    std::printf("%d\n", keyboard.readKey());
    std::fflush(stdout);
  }
}
