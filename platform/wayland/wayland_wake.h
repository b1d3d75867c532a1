#pragma once

namespace platform {

// Ends the Wayland host's wait from another thread (the one that takes the
// signals): a descriptor the wait polls beside the display's.
class WaylandWake final {
 public:
  // The descriptor, made at the first call; -1 when none could be.
  static int descriptor();
  // Safe from any thread.
  static void wake();
  // Takes the wakes so far, so that the next poll waits again.
  static void drain();
};

}  // namespace platform
