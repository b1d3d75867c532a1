#include "tests/support/paced_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "devices/dos_keyboard.h"
#include "devices/ms_mouse.h"
#include "loop/poller.h"
#include "platform/host/paced_host.h"
#include "tests/support/recording_application.h"

namespace {

// The loop went quiet: it would wait for the next event.
struct Quiet {};

// The queued input reaches the driver and the console at the loop's pass
// boundaries, through the interactive hosts' own hand-over.
class QueuedInputHost final : public platform::PacedHost {
 public:
  QueuedInputHost() : PacedHost({}) {}

  platform::PacedInput& input() { return input_; }

  int passes = 0;

 private:
  platform::Result<void> openHostScreen() override { return {}; }
  void closeHostScreen() override {}
  bool screenOpen() const override { return true; }
  // It keeps no session and saves no pictures.
  void showNotice(Notice /*about*/, const std::string& /*text*/) override {}
  // Every pass begins here once its events are taken.
  void presentIfDue() override { ++passes; }
  void presentAndWait() override { throw Quiet{}; }
};

constexpr int PassLimit = 200;

}  // namespace

std::vector<std::string> deliveredByLoop(const std::function<void(platform::PacedInput&)>& queue) {
  auto owned = std::make_unique<QueuedInputHost>();
  QueuedInputHost& host = *owned;
  platform::installHost(std::move(owned));
  std::vector<std::string> log;
  // The input that never goes quiet ends at the limit.
  RecordingApplication application(log,
                                   [&host] { return static_cast<std::int16_t>(host.passes > PassLimit); });
  DOSKeyboard keyboard;
  MSMouse mouse;
  Poller poller(&application, &keyboard, &mouse);
  log.clear();
  queue(host.input());
  try {
    poller.run();
  } catch (const Quiet&) {
  }
  EXPECT_LE(host.passes, PassLimit) << "the input never went quiet";
  std::erase(log, "isDone");
  return log;
}
