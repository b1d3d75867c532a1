#include <sys/prctl.h>

#include <utility>

#include "app/command_line.h"
#include "app/window_program.h"
#include "platform/host/environment.h"
#include "platform/window/window_host.h"

// The Wayland program hands the process over only where SDL is chosen, and
// a build without it has this program alone.
HostRefusal takeWindowHost(char** /*argv*/) {
  // Given the process, it keeps the name users know it by (ps, killall).
  prctl(PR_SET_NAME, "diagram");
  const std::string chosen = platform::environmentVariable("DIAGRAM_HOST");
  if (chosen.empty() || chosen == "sdl") return {};
  return {BadUse, "DIAGRAM_HOST=" + chosen + ": this program shows SDL's window only"};
}

void installWindowHost(platform::DesktopOptions options) { platform::useWindowHost(std::move(options)); }
