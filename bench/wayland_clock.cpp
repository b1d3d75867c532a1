/*
 * Pairs the end of each present with the client's latest event read. The wrapped read stamps
 * lastRead; waylandPresentEnded copies that stamp into latest under guard and wakes the waiters,
 * who take their copy under the same lock.
 */
#include "bench/wayland_clock.h"

#include <wayland-client.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex guard;
std::condition_variable presented;
WaylandPresent latest;
std::atomic<Clock::rep> lastRead{0};

}  // namespace

void waylandPresentEnded() {
  const auto wall = Clock::now();
  {
    const std::lock_guard<std::mutex> lock(guard);
    latest = WaylandPresent{latest.count + 1, Clock::time_point(Clock::duration(lastRead.load())), wall};
  }
  presented.notify_all();
}

WaylandPresent lastWaylandPresent() {
  const std::lock_guard<std::mutex> lock(guard);
  return latest;
}

WaylandPresent waitForWaylandPresentAfter(std::uint64_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(guard);
  presented.wait_for(lock, timeout, [count] { return latest.count > count; });
  return latest;
}

// The linker sends the client's reads here (-Wl,--wrap=wl_display_read_events).
extern "C" {
int __real_wl_display_read_events(wl_display* display);

int __wrap_wl_display_read_events(wl_display* display) {
  const int result = __real_wl_display_read_events(display);
  // Stamped once the real read has returned, whatever its result, so the read's own duration stays
  // out of the latency.
  lastRead.store(Clock::now().time_since_epoch().count());
  return result;
}
}
