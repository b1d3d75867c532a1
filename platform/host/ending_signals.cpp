#include "platform/host/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace platform {
namespace {

// How long the host has to end the program before this thread does. SDL
// takes in every event the display server has sent before it hands over
// the first, which with a flood of them queued can take seconds.
constexpr auto HostsTurn = std::chrono::milliseconds(50);

std::atomic<int> taken{0};
std::atomic<void (*)()> waker{nullptr};

// Blocked, a signal is taken even where it was ignored: one the program was
// started with ignored (SIGHUP under nohup) is left as it is.
bool inheritedIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    if (!inheritedIgnored(signal)) sigaddset(&set, signal);
  }
  return set;
}

void takeOne(sigset_t set) {
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  taken.store(signal);
  if (void (*const wake)() = waker.load()) {
    wake();
    std::this_thread::sleep_for(HostsTurn);
  }
  endBySignal(signal);
}

}  // namespace

void takeEndingSignals() {
  static const bool started = [] {
    const sigset_t set = endingSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(takeOne, set).detach();
    return true;
  }();
  static_cast<void>(started);
}

void setSignalWaker(void (*wake)()) { waker.store(wake); }

int endingSignal() { return taken.load(); }

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace platform
