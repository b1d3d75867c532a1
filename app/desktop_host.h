#pragma once

#include <string>

#include "platform/host/desktop_options.h"

// Installs the window's host: the program's own on the Wayland compositor
// that WAYLAND_DISPLAY names, also beside an X display (Xwayland); SDL's
// (X11, or the driver SDL_VIDEODRIVER names) otherwise. DIAGRAM_HOST=wayland
// or DIAGRAM_HOST=sdl chooses. Returns why the choice cannot be made; empty
// once a host is installed.
std::string useDesktopHost(platform::DesktopOptions options);
