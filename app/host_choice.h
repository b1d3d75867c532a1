#pragma once

#include <string>

// The hosts that can show the editor's window on a desktop.
enum class DesktopHost { Wayland, Sdl };

struct DesktopHostChoice {
  DesktopHost host = DesktopHost::Sdl;
  // Why DIAGRAM_HOST cannot be used; empty when it can.
  std::string wrong;
};

// The program's own Wayland host on the compositor that WAYLAND_DISPLAY
// names, also beside an X display (Xwayland); SDL's (X11, or the driver
// SDL_VIDEODRIVER names) otherwise. DIAGRAM_HOST=wayland or DIAGRAM_HOST=sdl
// chooses.
DesktopHostChoice chooseDesktopHost();
