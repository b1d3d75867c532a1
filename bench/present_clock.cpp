#include "bench/present_clock.h"

#include <SDL.h>

#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

std::mutex guard;
std::condition_variable presented;
PresentTime latest;

void presentEnded() {
  const PresentTime now{0, std::chrono::steady_clock::now(), threadCpuTime()};
  {
    const std::lock_guard<std::mutex> lock(guard);
    latest = PresentTime{latest.count + 1, now.wall, now.threadCpu};
  }
  presented.notify_all();
}

}  // namespace

std::chrono::nanoseconds threadCpuTime() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
}

PresentTime lastPresent() {
  const std::lock_guard<std::mutex> lock(guard);
  return latest;
}

PresentTime waitForPresentAfter(std::uint64_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(guard);
  presented.wait_for(lock, timeout, [count] { return latest.count > count; });
  return latest;
}

// The linker sends the presenter's calls here (-Wl,--wrap=NAME).
extern "C" {
int __real_SDL_UpdateWindowSurface(SDL_Window* window);
int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

int __wrap_SDL_UpdateWindowSurface(SDL_Window* window) {
  const int result = __real_SDL_UpdateWindowSurface(window);
  presentEnded();
  return result;
}

int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  const int result = __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
  presentEnded();
  return result;
}
}
