#pragma once

#include <optional>

#include "platform/host/window_layout.h"
#include "platform/raster/palette.h"

namespace platform {

// What the window host's window shows, read back from its surface, so that
// tests and tools can look at the presented pixels. All of them report no
// window when the installed host is not the window host.
bool windowShown();
// REQUIRES: windowShown().
WindowLayout windowLayout();
// The colour at a window position; nullopt outside the window.
std::optional<Rgb> windowPixel(int windowX, int windowY);

}  // namespace platform
