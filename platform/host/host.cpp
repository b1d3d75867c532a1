/*
 * Keeps the one installed host, and does the mouse and cursor work that a host inherits.
 */
#include "platform/host/host.h"

#include <utility>

namespace platform {
namespace {

std::unique_ptr<Host>& installed() {
  static std::unique_ptr<Host> host;
  return host;
}

}  // namespace

void Host::mouseRequest(Registers& registers) {
  watchingCursor([this, &registers] {
    // Read before the request, which may write its answer over the registers.
    const bool placing = functionOf(registers) == MouseFunction::SetPosition;
    machine_.mouse.request(registers);
    if (placing) pointerPlaced(machine_.mouse.x(), machine_.mouse.y());
  });
}

Framebuffer Host::picture() const {
  // A copy, so that the cursor never gets into the framebuffer that figures draw on.
  Framebuffer picture = framebuffer_;
  if (mouseDriver_) machine_.mouse.drawCursor(picture);
  return picture;
}

Host& currentHost() { return *installed(); }

void installHost(std::unique_ptr<Host> host) { installed() = std::move(host); }

bool hostInstalled() { return installed() != nullptr; }

}  // namespace platform
