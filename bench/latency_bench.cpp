#include <SDL.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_session.h"
#include "bench/present_clock.h"
#include "bench/pushed_input.h"
#include "bench/quantile.h"
#include "platform/session/session_file.h"
#include "platform/session/session_recorder.h"
#include "platform/window/window_host.h"
#include "platform/window/window_view.h"

// latency-bench [SELECTED [EVENTS [SESSION]]]: the editor in a real window,
// mid-drag with SELECTED elements selected (0: a press on empty space, so a
// motion only moves the cursor). A second thread hands the window host one
// pointer motion at a time and times it from its arrival in the event queue
// to the end of the present that shows it: wall time, and the CPU time of
// the program's thread meanwhile. With SESSION, a new file, the window
// records into it as diagram --session does.
namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double wallMs;
  double cpuMs;
};

struct Positions {
  int x0, x1, y;  // window coordinates of the two pointer positions
};

// Longer than a refresh, so the presenter's pacing never holds a present.
constexpr auto Spacing = std::chrono::milliseconds(25);
constexpr auto PresentTimeout = std::chrono::milliseconds(2000);

std::vector<Sample> feed(Positions at, int events, clockid_t programCpu) {
  std::vector<Sample> samples;
  for (int i = 0; i < events; ++i) {
    std::this_thread::sleep_for(Spacing);
    const PresentTime before = lastPresent();
    const auto cpuBefore = cpuTime(programCpu);
    const Clock::time_point sent = Clock::now();
    pushMotion(i % 2 == 0 ? at.x1 : at.x0, at.y);
    const PresentTime shown = waitForPresentAfter(before.count, PresentTimeout);
    if (shown.count == before.count) {
      std::fprintf(stderr, "latency-bench: no present within %lld ms\n",
                   static_cast<long long>(PresentTimeout.count()));
      break;
    }
    samples.push_back({std::chrono::duration<double, std::milli>(shown.wall - sent).count(),
                       std::chrono::duration<double, std::milli>(shown.threadCpu - cpuBefore).count()});
  }
  pushSessionEnd(Spacing);
  return samples;
}

void report(int selected, bool recorded, const std::vector<Sample>& samples) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const Sample& sample : samples) {
    wall.push_back(sample.wallMs);
    cpu.push_back(sample.cpuMs);
  }
  std::printf(
      "latency selected=%d recorded=%d events=%zu wall_ms_median=%.3f wall_ms_p90=%.3f wall_ms_max=%.3f "
      "cpu_ms_median=%.3f cpu_ms_p90=%.3f\n",
      selected, recorded ? 1 : 0, samples.size(), quantile(wall, 0.5), quantile(wall, 0.9),
      quantile(wall, 1.0), quantile(cpu, 0.5), quantile(cpu, 0.9));
}

}  // namespace

int main(int argc, char** argv) {
  const int selected = argc > 1 ? std::clamp(std::atoi(argv[1]), 0, BenchSession::MaxGridElements) : 1;
  const int events = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  platform::DesktopOptions options;
  if (argc > 3) {
    platform::SessionText contents;
    auto file = platform::SessionFile::open(argv[3], contents);
    options.session = platform::keepSession(std::move(file), std::move(contents));
  }
  platform::useWindowHost(std::move(options));
  std::vector<Sample> samples;
  {
    BenchSession session;
    session.holdSelectedGrid(selected);
    const Point grab = BenchSession::cellCentre(0);
    session.mouse().setPosition(grab);
    const platform::WindowLayout layout = platform::windowLayout();
    const Positions at{layout.windowX(grab.x), layout.windowX(grab.x + 1), layout.windowY(grab.y)};
    clockid_t programCpu{};
    pthread_getcpuclockid(pthread_self(), &programCpu);
    std::thread feeder([&] { samples = feed(at, events, programCpu); });
    session.poller().run();
    feeder.join();
  }
  report(selected, argc > 3, samples);
  return samples.size() == static_cast<std::size_t>(events) ? 0 : 1;
}
