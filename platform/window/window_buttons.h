#pragma once

#include "platform/host/paced_input.h"

namespace platform {

// The window's mouse buttons kept to the display server's. A release can go
// missing: on X, SDL ends the server's implicit pointer grab whenever the
// pointer comes back into the window, so a button held out of the window,
// back in and out again may be let go where the window never hears of it.
// The host checks the server's buttons where that can have happened. Masks
// hold one bit a driver button (1 << MouseDriver::Left, ...).
class WindowButtons final {
 public:
  // input: not owned; it outlives this.
  explicit WindowButtons(PacedInput* input) : input_(input) {}

  // A check reads the server's buttons, then handles every event the window
  // took in up to that reading: a button still held then, that the server
  // had up and that was not pressed meanwhile, was let go unseen.
  void checkStarted() { pressedSinceCheck_ = 0; }
  void checkEnded(unsigned server);

  // The window reported a press or a release, which the host queues.
  void reported(int button, bool down);

 private:
  PacedInput* input_;
  unsigned pressedSinceCheck_ = 0;
};

}  // namespace platform
