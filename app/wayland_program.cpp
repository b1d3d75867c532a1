#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/command_line.h"
#include "app/host_choice.h"
#include "app/window_program.h"
#include "platform/wayland/wayland_host.h"

namespace {

// SDL's window program where the install puts it beside this one:
// DIAGRAM_SDL_PROGRAM is its path from this program's folder.
std::string sdlProgram() {
  std::string self(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) return DIAGRAM_SDL_PROGRAM;
  self.resize(static_cast<std::size_t>(length));
  return self.substr(0, self.rfind('/') + 1) + DIAGRAM_SDL_PROGRAM;
}

}  // namespace

HostRefusal takeWindowHost(char** argv) {
  const DesktopHostChoice choice = chooseDesktopHost();
  if (!choice.wrong.empty()) return {BadUse, choice.wrong};
  if (choice.host == DesktopHost::Wayland) return {};
  // The same process, arguments and environment: to whoever started the
  // editor, and to a signal sent to it, nothing changed.
  const std::string program = sdlProgram();
  execv(program.c_str(), argv);
  return {1, "Graphics initialization error: cannot start SDL's window (" + program +
                 "): " + std::strerror(errno)};
}

void installWindowHost(platform::DesktopOptions options) { platform::useWaylandHost(std::move(options)); }
