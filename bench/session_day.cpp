#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/quiet_start.h"
#include "bench/xtest_mouse.h"
#include "platform/session/input_script.h"
#include "tests/support/text_file.h"

// session-day PROGRAM REPLAY [SECONDS]: how fast a session grows, and what a
// working day of it costs. PROGRAM (diagram) runs in its window on $DISPLAY
// at scale 1 with a session; a 1,000 Hz mouse, real X input through XTest,
// moves over the window for SECONDS (default 20) with no button held, then
// drags the line tool's outline for as long. The bytes and pass boundaries
// each added give the rates a minute; the day (8 hours open with the mouse
// moving, 1 hour of it dragging) is those rates times 420 and 60 minutes,
// against the session's limits. The day's session is then made of the two
// parts recorded, repeated to that length, and REPLAY (diagram-replay) opens
// it: its time is the work the window does before it shows the drawing.
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto StartUp = std::chrono::seconds(1);
constexpr auto Settle = std::chrono::milliseconds(300);
constexpr auto MotionSpacing = std::chrono::microseconds(1000);
constexpr double HoverMinutes = 7 * 60;
constexpr double DragMinutes = 60;

std::size_t boundaries(const std::string& text) { return platform::parseInputScript(text).boundaries.size(); }

// A motion each millisecond for the time given, to and fro along a row of
// the window, whose top left is at left, top on the root.
void wander(XTestMouse& mouse, int left, int top, std::chrono::seconds time) {
  const Clock::time_point end = Clock::now() + time;
  Clock::time_point next = Clock::now();
  for (int i = 0; Clock::now() < end; ++i) {
    const int step = i % 1000;
    mouse.moveTo(left + 20 + (step < 500 ? step : 1000 - step), top + 100 + (i / 1000) % 300);
    next += MotionSpacing;
    std::this_thread::sleep_until(next);
  }
  mouse.sync();
  std::this_thread::sleep_for(Settle);
}

struct Part {
  std::string text;
  double minutes;
  std::size_t boundaries;
  double bytesAMinute() const { return static_cast<double>(text.size()) / minutes; }
  double boundariesAMinute() const { return static_cast<double>(boundaries) / minutes; }
};

// The part repeated until it covers the minutes given.
std::string repeatedFor(const Part& part, double minutes) {
  std::string text;
  for (double covered = 0; covered < minutes; covered += part.minutes) text += part.text;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: session-day PROGRAM REPLAY [SECONDS]\n");
    return 2;
  }
  const auto seconds = std::chrono::seconds(argc > 3 ? std::max(1, std::atoi(argv[3])) : 20);
  const auto mouse = XTestMouse::open();
  if (!mouse) {
    std::fprintf(stderr, "session-day: needs an X display with XTest (run under Xvfb: scripts/perf)\n");
    return 2;
  }
  char pattern[] = "/tmp/session-day-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string session = folder + "/day.session";
  const pid_t child = startQuietly({argv[1], "--scale", "1", "--session", session}, false);
  std::this_thread::sleep_for(StartUp);
  const int left = (mouse->rootWidth() - 640) / 2;
  const int top = (mouse->rootHeight() - 480) / 2;
  mouse->moveTo(left + 20, top + 100);
  mouse->typeWithAlt(XK_l);
  mouse->sync();
  std::this_thread::sleep_for(Settle);
  const std::size_t start = fileText(session).size();
  wander(*mouse, left, top, seconds);
  const std::string hovered = fileText(session);
  mouse->moveTo(left + 20, top + 100);
  mouse->leftButton(true);
  wander(*mouse, left, top, seconds);
  mouse->leftButton(false);
  mouse->sync();
  std::this_thread::sleep_for(Settle);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  const std::string all = fileText(session);
  const std::string dragged = all.substr(0, all.rfind("# ended by"));
  const double minutes = std::chrono::duration<double>(seconds).count() / 60;
  const Part hover{hovered.substr(start), minutes,
                   boundaries(hovered) - boundaries(hovered.substr(0, start))};
  const Part drag{dragged.substr(hovered.size()), minutes, boundaries(dragged) - boundaries(hovered)};
  std::printf("session-day hover_bytes_a_minute=%.0f hover_boundaries_a_minute=%.0f\n", hover.bytesAMinute(),
              hover.boundariesAMinute());
  std::printf("session-day drag_bytes_a_minute=%.0f drag_boundaries_a_minute=%.0f\n", drag.bytesAMinute(),
              drag.boundariesAMinute());
  const double dayBytes = HoverMinutes * hover.bytesAMinute() + DragMinutes * drag.bytesAMinute();
  const double dayBoundaries =
      HoverMinutes * hover.boundariesAMinute() + DragMinutes * drag.boundariesAMinute();
  std::printf("session-day day_bytes=%.0f of %zu (%.1f%%) day_boundaries=%.0f of %zu (%.1f%%)\n", dayBytes,
              platform::MaxScriptBytes, 100 * dayBytes / platform::MaxScriptBytes, dayBoundaries,
              platform::MaxScriptBoundaries, 100 * dayBoundaries / platform::MaxScriptBoundaries);

  const std::string day = folder + "/whole-day.session";
  writeText(day, all.substr(0, start) + repeatedFor(hover, HoverMinutes) + repeatedFor(drag, DragMinutes));
  const Clock::time_point opening = Clock::now();
  int replayed = 0;
  waitpid(startQuietly({argv[2], day, folder + "/day.png"}, false), &replayed, 0);
  const double openSeconds = std::chrono::duration<double>(Clock::now() - opening).count();
  std::printf("session-day day_session_bytes=%jd open_seconds=%.2f replay_status=%d\n",
              static_cast<std::intmax_t>(std::filesystem::file_size(day)), openSeconds, replayed);
  std::filesystem::remove_all(folder);
  return 0;
}
