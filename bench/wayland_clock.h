#pragma once

#include <chrono>
#include <cstdint>

// When a Wayland client's presents end, each beside when the client last
// read events from the compositor before it: a bench program linked with
// -Wl,--wrap=wl_display_read_events takes the reads' times, and the
// presenter measured calls waylandPresentEnded().
struct WaylandPresent {
  std::uint64_t count = 0;                       // presents so far
  std::chrono::steady_clock::time_point read{};  // the last read of events before the last one
  std::chrono::steady_clock::time_point wall{};  // end of the last one
};

void waylandPresentEnded();
WaylandPresent lastWaylandPresent();
// Waits until more than count presents have ended, or the timeout passes.
WaylandPresent waitForWaylandPresentAfter(std::uint64_t count, std::chrono::milliseconds timeout);
