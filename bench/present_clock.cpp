/*
 * Times each wrapped SDL surface update and publishes the result to other threads. A wrapper takes
 * the time before the real call, then presentEnded stores the new record under guard, wakes the
 * waiters and runs the probe. A caller reads the count before causing a present, then waits for a
 * higher one.
 */
#include "bench/present_clock.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

std::mutex guard;
std::condition_variable presented;
PresentTime latest;
std::atomic<void (*)()> probed{nullptr};

void presentEnded(std::chrono::steady_clock::time_point sent) {
  const auto wall = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds threadCpu = threadCpuTime();
  {
    const std::lock_guard<std::mutex> lock(guard);
    latest = PresentTime{latest.count + 1, sent, wall, threadCpu};
  }
  presented.notify_all();
  // Runs after guard is released, so a probe may call lastPresent without deadlock.
  if (void (*const probe)() = probed.load()) probe();
}

}  // namespace

std::chrono::nanoseconds cpuTime(clockid_t clock) {
  timespec cpu{};
  clock_gettime(clock, &cpu);
  return std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
}

std::chrono::nanoseconds threadCpuTime() { return cpuTime(CLOCK_THREAD_CPUTIME_ID); }

void setPresentProbe(void (*probe)()) { probed.store(probe); }

PresentTime lastPresent() {
  const std::lock_guard<std::mutex> lock(guard);
  return latest;
}

PresentTime waitForPresentAfter(std::uint64_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(guard);
  // The condition is tested before sleeping, so a present that ended before this call is not
  // missed; after a timeout latest.count is still at most count.
  presented.wait_for(lock, timeout, [count] { return latest.count > count; });
  return latest;
}

// The linker sends the presenter's calls here (-Wl,--wrap=NAME).
extern "C" {
int __real_SDL_UpdateWindowSurface(SDL_Window* window);
int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

int __wrap_SDL_UpdateWindowSurface(SDL_Window* window) {
  const auto sent = std::chrono::steady_clock::now();
  const int result = __real_SDL_UpdateWindowSurface(window);
  // A failed update counts as a present too.
  presentEnded(sent);
  return result;
}

int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  const auto sent = std::chrono::steady_clock::now();
  const int result = __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
  presentEnded(sent);
  return result;
}
}
