#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bench/quiet_start.h"
#include "bench/xtest_mouse.h"

// signal-exit PROGRAM [MOTIONS]: how soon SIGTERM, SIGINT and SIGHUP end the
// program in its window on $DISPLAY with MOTIONS pointer motions (default
// 200,000) queued for it. Each time the program is started, given a second
// to show its window, stopped while the motions are sent through XTest over
// the window, and sent the signal as it continues; the time is from the
// signal to the program's end, as its parent sees it.
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto StartUp = std::chrono::seconds(1);

// Over the middle of the screen, where the program's window is.
void flood(XTestMouse& mouse, int motions) {
  for (int i = 0; i < motions; ++i) mouse.moveTo(400 + i % 400, 300 + i % 300);
  mouse.sync();
}

void measure(XTestMouse& mouse, const char* program, int motions, int sent) {
  const pid_t child = startQuietly({program}, true);
  std::this_thread::sleep_for(StartUp);
  kill(child, SIGSTOP);
  flood(mouse, motions);
  const Clock::time_point signalled = Clock::now();
  kill(child, sent);
  kill(child, SIGCONT);
  int status = 0;
  waitpid(child, &status, 0);
  const double gone = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
  std::printf("signal-exit signal=%s queued_motions=%d gone_ms=%.1f ended_by=%s\n", sigabbrev_np(sent),
              motions, gone, WIFSIGNALED(status) ? sigabbrev_np(WTERMSIG(status)) : "exit");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: signal-exit PROGRAM [MOTIONS]\n");
    return 2;
  }
  const int motions = argc > 2 ? std::max(0, std::atoi(argv[2])) : 200000;
  const auto mouse = XTestMouse::open();
  if (!mouse) {
    std::fprintf(stderr, "signal-exit: needs an X display with XTest (run under Xvfb: scripts/perf)\n");
    return 2;
  }
  for (const int sent : {SIGTERM, SIGINT, SIGHUP}) measure(*mouse, argv[1], motions, sent);
  return 0;
}
