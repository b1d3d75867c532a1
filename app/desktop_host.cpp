/*
 * Picks a window host from DIAGRAM_HOST and the build, and moves the options into the one it
 * installs; a choice that cannot be met returns its reason before any host is installed.
 */
#include "app/desktop_host.h"

#include <utility>

#include "platform/host/environment.h"
#include "platform/window/window_host.h"
#ifdef DIAGRAM_WAYLAND
#include "platform/wayland/wayland_host.h"
#endif

std::string useDesktopHost(platform::DesktopOptions options) {
  const std::string chosen = platform::environmentVariable("DIAGRAM_HOST");
  if (!chosen.empty() && chosen != "wayland" && chosen != "sdl")
    return "DIAGRAM_HOST is wayland or sdl, not \"" + chosen + "\"";
#ifdef DIAGRAM_WAYLAND
  // The compositor is tried only when DIAGRAM_HOST is empty and WAYLAND_DISPLAY is set.
  const bool wayland =
      chosen == "wayland" || (chosen.empty() && !platform::environmentVariable("WAYLAND_DISPLAY").empty() &&
                              platform::waylandCompositorAnswers());
  if (wayland) {
    platform::useWaylandHost(std::move(options));
    return "";
  }
#else
  if (chosen == "wayland") return "DIAGRAM_HOST=wayland: this build has no Wayland host of its own";
#endif
  platform::useWindowHost(std::move(options));
  return "";
}
