/*
 * Decides on a host without installing it. When DIAGRAM_HOST names neither, host still says Sdl,
 * so wrong has to be looked at first.
 */
#include "app/host_choice.h"

#include "platform/host/environment.h"
#include "platform/wayland/wayland_host.h"

DesktopHostChoice chooseDesktopHost() {
  const std::string chosen = platform::environmentVariable("DIAGRAM_HOST");
  if (!chosen.empty() && chosen != "wayland" && chosen != "sdl")
    return {DesktopHost::Sdl, "DIAGRAM_HOST is wayland or sdl, not \"" + chosen + "\""};
  if (chosen == "wayland" || (chosen.empty() && !platform::environmentVariable("WAYLAND_DISPLAY").empty() &&
                              platform::waylandCompositorAnswers()))
    return {DesktopHost::Wayland, ""};
  return {DesktopHost::Sdl, ""};
}
