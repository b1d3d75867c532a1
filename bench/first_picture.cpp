#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/quiet_start.h"

// first-picture [--unmapped] PROGRAM [ARGS...]: starts the program on $DISPLAY and
// watches the screen from outside, as a user would: when the program's
// top-level window is mapped, when the screen first changes, and when its
// first picture has settled (the last change before the screen stays the
// same, and the program uses no CPU, for half a second: a program still
// replaying a long session may show nothing new for longer). Prints the
// times and the program's process id, and leaves the program running for
// the caller to measure and end. With --unmapped the program's window maps
// no X window of its own (a Wayland client, whose compositor shows its
// output on this X server), so the times start from the screen alone.
namespace {

using Clock = std::chrono::steady_clock;
using Fingerprint = std::vector<std::uint64_t>;

constexpr auto MapTimeout = std::chrono::seconds(10);
constexpr auto SettledAfter = std::chrono::milliseconds(500);
constexpr auto SettleTimeout = std::chrono::seconds(60);
constexpr auto SamplePeriod = std::chrono::milliseconds(1);
constexpr int SpreadRows = 24;
// Rows just below the middle, where a pointer at the centre is drawn.
constexpr int MiddleRows[] = {4, 10, 16};

double millisecondsSince(Clock::time_point start, Clock::time_point then) {
  return std::chrono::duration<double, std::milli>(then - start).count();
}

std::uint64_t rowHash(Display* display, Window root, int y, int width) {
  XImage* image = XGetImage(display, root, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  std::uint64_t hash = 1469598103934665603ull;
  for (int x = 0; x < width; ++x) hash = (hash ^ XGetPixel(image, x, 0)) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

// The root window's image holds what every window shows on it.
Fingerprint screenFingerprint(Display* display) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  Fingerprint rows;
  for (int i = 0; i < SpreadRows; ++i) rows.push_back(rowHash(display, root, height * i / SpreadRows, width));
  for (const int below : MiddleRows) rows.push_back(rowHash(display, root, height / 2 + below, width));
  return rows;
}

bool awaitMap(Display* display, Clock::time_point deadline) {
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return true;
    }
    poll(&connection, 1, 1);
  }
  return false;
}

// The CPU time the process has used so far, all its threads, user and
// system, in clock ticks; -1 once it has gone.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return -1;
  // The name, in parentheses, may hold spaces; utime and stime are the 12th
  // and 13th fields after it.
  std::istringstream fields(text.substr(text.rfind(')') + 1));
  std::string skipped;
  for (int field = 0; field < 11; ++field) fields >> skipped;
  long user = 0;
  long system = 0;
  fields >> user >> system;
  return user + system;
}

struct Changes {
  Clock::time_point first{};
  Clock::time_point last{};
  bool settled = false;
};

Changes watchScreen(Display* display, const Fingerprint& before, pid_t program) {
  Changes changes;
  Fingerprint shown = before;
  long ticks = cpuTicks(program);
  Clock::time_point busy = Clock::now();
  const Clock::time_point deadline = Clock::now() + SettleTimeout;
  while (Clock::now() < deadline) {
    const Fingerprint now = screenFingerprint(display);
    const Clock::time_point at = Clock::now();
    if (const long used = cpuTicks(program); used != ticks) {
      ticks = used;
      busy = at;
    }
    if (now != shown) {
      if (shown == before) changes.first = at;
      changes.last = at;
      shown = now;
    } else if (shown != before && at - changes.last >= SettledAfter && at - busy >= SettledAfter) {
      changes.settled = true;
      return changes;
    }
    std::this_thread::sleep_for(SamplePeriod);
  }
  return changes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc < 3 && std::string(argv[1]) == "--unmapped")) {
    std::fprintf(stderr, "usage: first-picture [--unmapped] PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first-picture: no display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const Fingerprint before = screenFingerprint(display);
  const Clock::time_point start = Clock::now();
  const bool unmapped = std::string(argv[1]) == "--unmapped";
  const int first = unmapped ? 2 : 1;
  const pid_t child = startQuietly({argv + first, argv + argc}, true);
  if (!unmapped && !awaitMap(display, start + MapTimeout)) {
    std::fprintf(stderr, "first-picture: no window was mapped\n");
    kill(child, SIGTERM);
    return 1;
  }
  const Clock::time_point mapped = Clock::now();
  const Changes changes = watchScreen(display, before, child);
  if (!changes.settled) {
    std::fprintf(stderr, "first-picture: the screen did not settle\n");
    kill(child, SIGTERM);
    return 1;
  }
  std::printf("pid=%d mapped_ms=%.1f first_change_ms=%.1f settled_ms=%.1f\n", static_cast<int>(child),
              unmapped ? 0.0 : millisecondsSince(start, mapped), millisecondsSince(start, changes.first),
              millisecondsSince(start, changes.last));
  XCloseDisplay(display);
  return 0;
}
