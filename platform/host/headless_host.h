#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/session/input_script.h"
#include "platform/session/script_player.h"

namespace platform {

// The script ran out while the program still waits for input.
struct InputEnded : std::exception {
  const char* what() const noexcept override { return "input script ended"; }
};

struct HeadlessOptions {
  bool display = true;      // false: initgraph fails, as with no display
  bool mouseDriver = true;  // false: nothing at the mouse interrupt
  InputScript script;
  // Called once the script is spent and a whole pass found nothing new, or
  // getch finds no byte; the default throws InputEnded.
  std::function<void()> onInputEnd;
  // Called with the picture (cursor included) when graphics mode is left.
  std::function<void(const Framebuffer&)> onClose;
};

// A framebuffer without a window, for tests and tools.
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(HeadlessOptions options);
  // Plays player (a session read in pieces) in place of options.script.
  HeadlessHost(HeadlessOptions options, ScriptPlayer player);

  Result<void> openScreen() override;
  void closeScreen() override;
  void beginPass() override;
  void waitForByte() override;

  // Appends steps after those not yet applied.
  void schedule(const InputScript& script);
  // Applies steps now, between passes, as a test that drives the loop by hand.
  void apply(const std::vector<InputStep>& steps);
  std::size_t passes() const { return passes_; }
  bool screenOpen() const { return open_; }

 private:
  void inputEnded();

  HeadlessOptions options_;
  ScriptPlayer player_;
  std::size_t passes_ = 0;
  bool open_ = false;
  bool quietPass_ = false;
};

// Installs a new headless host and returns it (owned by the platform).
HeadlessHost& useHeadlessHost(HeadlessOptions options = {});
HeadlessHost& useHeadlessHost(HeadlessOptions options, ScriptPlayer player);

}  // namespace platform
