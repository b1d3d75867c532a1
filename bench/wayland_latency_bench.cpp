#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/bench_session.h"
#include "bench/wayland_feeder.h"
#include "platform/host/window_layout.h"
#include "platform/wayland/wayland_host.h"

// wayland-latency-bench [SELECTED [EVENTS]]: the editor in its own Wayland
// window under scripts/with-weston's kiosk shell, the window filling the
// output window at the X root's corner, mid-drag with SELECTED elements
// selected (0: a press on empty space, so that a motion only moves the
// cursor). A second thread moves the compositor's pointer through XTest
// and times each motion from the program's read of it to the end of the
// present that shows it.
int main(int argc, char** argv) {
  const int selected = argc > 1 ? std::clamp(std::atoi(argv[1]), 0, BenchSession::MaxGridElements) : 1;
  const int events = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  const int outputWidth = argc > 3 ? std::atoi(argv[3]) : 1280;
  const int outputHeight = argc > 4 ? std::atoi(argv[4]) : 1000;
  platform::useWaylandHost();
  BenchSession session;
  session.holdSelectedGrid(selected);
  const Point grab = BenchSession::cellCentre(0);
  session.mouse().setPosition(grab);
  const platform::WindowLayout layout = platform::WindowLayout::fit(outputWidth, outputHeight);
  std::thread feeder([&] {
    const std::vector<double> samples = feedWaylandMotions(layout.windowX(grab.x), layout.windowX(grab.x + 1),
                                                           layout.windowY(grab.y), events);
    reportWaylandLatency("latency", selected, samples);
    // The editor is mid-drag and waits for the compositor: the figures are
    // out, so the bench ends here.
    _exit(samples.size() == static_cast<std::size_t>(events) ? 0 : 1);
  });
  session.poller().run();
  feeder.join();
  return 1;
}
