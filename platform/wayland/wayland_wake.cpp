/*
 * One eventfd counter serves the whole process: a wake adds one, making it readable, and a single
 * read takes them all.
 */
#include "platform/wayland/wayland_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

int& wakeDescriptor() {
  // Nonblocking, so draining with no wake pending returns at once.
  static int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor;
}

}  // namespace

int WaylandWake::descriptor() { return wakeDescriptor(); }

void WaylandWake::wake() {
  const std::uint64_t one = 1;
  if (wakeDescriptor() >= 0) (void)!write(wakeDescriptor(), &one, sizeof one);
}

void WaylandWake::drain() {
  std::uint64_t count = 0;
  if (wakeDescriptor() >= 0) (void)!read(wakeDescriptor(), &count, sizeof count);
}

}  // namespace platform
