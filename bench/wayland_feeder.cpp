/*
 * Measures the time from a Wayland client's event read to the end of the present after it.
 * feedWaylandMotions sends one pointer motion, waits for a new present and only then sends
 * another; reportWaylandLatency prints quantiles of the collected milliseconds.
 */
#include "bench/wayland_feeder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/quantile.h"
#include "bench/wayland_clock.h"
#include "bench/xtest_mouse.h"

namespace {

// Longer than a refresh, so that the compositor's frames never hold a
// present back.
constexpr auto Spacing = std::chrono::milliseconds(25);
constexpr auto PresentTimeout = std::chrono::milliseconds(2000);

}  // namespace

std::vector<double> feedWaylandMotions(int x0, int x1, int y, int events) {
  std::vector<double> samples;
  const char* display = std::getenv("WESTON_X_DISPLAY");
  if (display == nullptr) return samples;
  // Must come before XTestMouse::open, which connects to the server DISPLAY names.
  setenv("DISPLAY", display, 1);
  const std::unique_ptr<XTestMouse> mouse = XTestMouse::open();
  if (!mouse) return samples;
  mouse->moveTo(x0, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int i = 0; i < events; ++i) {
    std::this_thread::sleep_for(Spacing);
    // Counted before the motion is sent, so a present that ends before the wait begins still
    // satisfies it.
    const WaylandPresent before = lastWaylandPresent();
    mouse->moveTo(i % 2 == 0 ? x1 : x0, y);
    const WaylandPresent shown = waitForWaylandPresentAfter(before.count, PresentTimeout);
    if (shown.count == before.count) {
      std::fprintf(stderr, "no present within %lld ms\n", static_cast<long long>(PresentTimeout.count()));
      break;
    }
    samples.push_back(std::chrono::duration<double, std::milli>(shown.wall - shown.read).count());
  }
  return samples;
}

void reportWaylandLatency(const char* what, int selected, const std::vector<double>& samples) {
  // With 200 samples the 0.9 quantile is sorted index 179 (0.9 * 199 + 0.5, truncated); no samples
  // print as zeros.
  std::printf("%s selected=%d events=%zu wall_ms_median=%.3f wall_ms_p90=%.3f wall_ms_max=%.3f\n", what,
              selected, samples.size(), quantile(samples, 0.5), quantile(samples, 0.9),
              quantile(samples, 1.0));
  std::fflush(stdout);
}
