#pragma once

namespace platform {

// Installs the host that shows the screen in a real window (SDL2). Without a
// display, initgraph fails with the reason.
void useWindowHost();

}  // namespace platform
