#include "tests/support/paced_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "devices/dos_keyboard.h"
#include "devices/ms_mouse.h"
#include "loop/poller.h"
#include "platform/host/host.h"
#include "tests/support/recording_application.h"

namespace {

// The queued input reaches the driver and the console at the loop's pass
// boundaries.
class PacedHost final : public platform::Host {
 public:
  bool openScreen(std::string& /*reason*/) override { return true; }
  void closeScreen() override {}
  void beginPass() override {
    ++passes;
    idle = input.beginPass(mouse_, console_);
  }
  void waitForByte() override { input.applyAll(mouse_, console_); }

  platform::PacedInput input;
  bool idle = false;
  int passes = 0;
};

constexpr int PassLimit = 200;

}  // namespace

std::vector<std::string> deliveredByLoop(const std::function<void(platform::PacedInput&)>& queue) {
  auto owned = std::make_unique<PacedHost>();
  PacedHost& host = *owned;
  platform::installHost(std::move(owned));
  std::vector<std::string> log;
  // Done once the input has gone quiet.
  RecordingApplication application(
      log, [&host] { return static_cast<std::int16_t>(host.idle || host.passes > PassLimit); });
  DOSKeyboard keyboard;
  MSMouse mouse;
  Poller poller(&application, &keyboard, &mouse);
  log.clear();
  queue(host.input);
  poller.run();
  EXPECT_LE(host.passes, PassLimit) << "the input never went quiet";
  std::erase(log, "isDone");
  return log;
}
