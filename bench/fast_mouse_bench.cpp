#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "bench/bench_session.h"
#include "bench/present_clock.h"
#include "bench/pushed_input.h"
#include "bench/quantile.h"
#include "bench/xtest_mouse.h"
#include "platform/host/host.h"
#include "platform/window/window_host.h"
#include "platform/window/window_view.h"

// fast-mouse-bench [SELECTED [SECONDS [HZ]]]: the editor in a real window,
// mid-drag with SELECTED elements selected, while a mouse that reports HZ
// times a second (default 1000) moves for SECONDS (default 10). The motions
// are real X input: a thread of the bench sends them through XTest on its
// own connection, as the server would get them from a mouse. Every motion
// goes to a screen pixel of its own, so the position a present shows names
// the motion it shows. Reported: how old the motion shown by each present
// was, how long after the last motion its picture was presented, what was
// left in SDL's queue then, and the program's CPU over the stream (the whole
// process less the sending thread; the X server's work is not in it).
namespace {

using Clock = std::chrono::steady_clock;

// The path: 500 pixels along a row, then the next row down.
constexpr int PathLeft = 100;
constexpr int PathWidth = 500;
constexpr int PathTop = 20;
constexpr int PathRows = 440;
constexpr auto LastPresentTimeout = std::chrono::milliseconds(2000);
constexpr auto EndSpacing = std::chrono::milliseconds(25);

Point pathPoint(int motion) {
  return Point(static_cast<std::int16_t>(PathLeft + motion % PathWidth),
               static_cast<std::int16_t>(PathTop + motion / PathWidth));
}

// The motion whose pixel p is; -1 off the path.
int motionAt(Point p) {
  const int column = p.x - PathLeft;
  const int row = p.y - PathTop;
  if (column < 0 || column >= PathWidth || row < 0 || row >= PathRows) return -1;
  return row * PathWidth + column;
}

struct Shown {
  Clock::time_point wall;
  Point pointer;
};

std::mutex shownGuard;
std::vector<Shown> shown;

// On the presenting thread: where the driver's pointer is, which is what the
// picture just presented shows, cursor and drawing alike.
void recordPresent() {
  const platform::MouseDriver& driver = platform::currentHost().mouse();
  const Shown present{Clock::now(),
                      Point(static_cast<std::int16_t>(driver.x()), static_cast<std::int16_t>(driver.y()))};
  const std::lock_guard<std::mutex> lock(shownGuard);
  shown.push_back(present);
}

struct Stream {
  std::vector<Clock::time_point> sent;
  Clock::time_point end;
  std::chrono::nanoseconds processCpu{};
  std::chrono::nanoseconds senderCpu{};
};

struct Placement {
  int rootX, rootY;  // the window's place on the X screen
  platform::WindowLayout layout;
};

Stream send(XTestMouse& mouse, const Placement& at, int motions, Clock::duration period) {
  Stream stream;
  stream.sent.reserve(static_cast<std::size_t>(motions));
  const auto processBefore = cpuTime(CLOCK_PROCESS_CPUTIME_ID);
  const auto senderBefore = threadCpuTime();
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < motions; ++i) {
    std::this_thread::sleep_until(start + period * i);
    const Point p = pathPoint(i);
    stream.sent.push_back(Clock::now());
    mouse.moveTo(at.rootX + at.layout.windowX(p.x), at.rootY + at.layout.windowY(p.y));
  }
  mouse.sync();
  stream.end = Clock::now();
  stream.processCpu = cpuTime(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
  stream.senderCpu = threadCpuTime() - senderBefore;
  return stream;
}

// The end of the first present that shows the last motion; nullopt if none
// came in time.
std::optional<Clock::time_point> lastMotionShown(Point last) {
  const auto deadline = Clock::now() + LastPresentTimeout;
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(shownGuard);
      for (const Shown& present : shown) {
        if (present.pointer == last) return present.wall;
      }
    }
    if (Clock::now() > deadline) return std::nullopt;
    waitForPresentAfter(lastPresent().count, std::chrono::milliseconds(50));
  }
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(int selected, int hz, const Stream& stream, std::optional<Clock::time_point> lastShown,
            int queued) {
  std::vector<double> ages;
  int presents = 0;
  {
    const std::lock_guard<std::mutex> lock(shownGuard);
    for (const Shown& present : shown) {
      const int motion = motionAt(present.pointer);
      if (motion < 0 || present.wall < stream.sent.front()) continue;
      ++presents;
      ages.push_back(milliseconds(present.wall - stream.sent[static_cast<std::size_t>(motion)]));
    }
  }
  const double seconds = milliseconds(stream.end - stream.sent.front()) / 1000;
  std::printf(
      "fast-mouse selected=%d hz=%d motions=%zu sent_hz=%.0f presents=%d shown_age_ms_median=%.3f "
      "shown_age_ms_p99=%.3f shown_age_ms_max=%.3f last_shown_ms=%.3f queued_after=%d cpu_percent=%.1f\n",
      selected, hz, stream.sent.size(), static_cast<double>(stream.sent.size()) / seconds, presents,
      quantile(ages, 0.5), quantile(ages, 0.99), quantile(ages, 1.0),
      lastShown ? milliseconds(*lastShown - stream.sent.back()) : -1.0, queued,
      100.0 * milliseconds(stream.processCpu - stream.senderCpu) / 1000 / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const int selected = argc > 1 ? std::clamp(std::atoi(argv[1]), 0, BenchSession::MaxGridElements) : 1;
  const double seconds = argc > 2 ? std::max(0.1, std::atof(argv[2])) : 10;
  const int hz = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 10000) : 1000;
  const int motions = std::clamp(static_cast<int>(seconds * hz), 1, PathWidth * PathRows);
  const std::unique_ptr<XTestMouse> mouse = XTestMouse::open();
  if (!mouse) {
    std::fprintf(stderr, "fast-mouse-bench: needs an X display with XTest (run under Xvfb: scripts/perf)\n");
    return 2;
  }
  platform::useWindowHost();
  bool complete = false;
  {
    BenchSession session;
    session.holdSelectedGrid(selected);
    session.mouse().setPosition(pathPoint(0));
    Placement at{0, 0, platform::windowLayout()};
    SDL_GetWindowPosition(static_cast<platform::WindowHost&>(platform::currentHost()).window(), &at.rootX,
                          &at.rootY);
    setPresentProbe(recordPresent);
    std::thread sender([&] {
      const Stream stream = send(*mouse, at, motions, std::chrono::nanoseconds(1000000000 / hz));
      const auto lastShown = lastMotionShown(pathPoint(motions - 1));
      const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      report(selected, hz, stream, lastShown, queued);
      complete = lastShown.has_value();
      pushSessionEnd(EndSpacing);
    });
    session.poller().run();
    sender.join();
    setPresentProbe(nullptr);
  }
  return complete ? 0 : 1;
}
