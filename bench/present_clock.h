#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

// When the window host's presents end, as seen by a bench program linked
// with -Wl,--wrap for the two SDL calls that finish a present.
struct PresentTime {
  std::uint64_t count = 0;                       // presents so far
  std::chrono::steady_clock::time_point sent{};  // the last one's image handed to SDL
  std::chrono::steady_clock::time_point wall{};  // end of the last one
  std::chrono::nanoseconds threadCpu{};          // the presenting thread's CPU time then
};

PresentTime lastPresent();
// Waits until more than count presents have ended, or the timeout passes.
PresentTime waitForPresentAfter(std::uint64_t count, std::chrono::milliseconds timeout);
// The CPU time of a clock_gettime clock: a thread's, or the process's.
std::chrono::nanoseconds cpuTime(clockid_t clock);
// The calling thread's CPU time.
std::chrono::nanoseconds threadCpuTime();
// Called on the presenting thread as each present ends (nullptr: nothing).
void setPresentProbe(void (*probe)());
