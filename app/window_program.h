#pragma once

#include <string>

#include "platform/host/desktop_options.h"

// The host that shows the editor's window, as each of the two window
// programs takes it. The Wayland program, diagram, shows its own window, or
// gives the process over to SDL's window program where SDL is chosen: SDL
// and the forty libraries it brings are then never loaded beside a Wayland
// window. SDL's program shows SDL's.

// Why the host cannot be taken, with the program's exit status; status 0
// once it is.
struct HostRefusal {
  int status = 0;
  std::string reason;
};

// Takes the host once the command line is read and before anything is
// opened. When SDL's program takes the process over, it never returns.
HostRefusal takeWindowHost(char** argv);

// Installs the host taken, with the window's options.
void installWindowHost(platform::DesktopOptions options);
