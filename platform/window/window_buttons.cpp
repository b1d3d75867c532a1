/*
 * Lets go of the buttons that the server shows up, sparing one whose press was reported since the
 * check began.
 */
#include "platform/window/window_buttons.h"

namespace platform {
namespace {

constexpr int ButtonCount = 3;  // left, right, middle

constexpr unsigned bit(int button) { return 1u << button; }

}  // namespace

void WindowButtons::checkEnded(unsigned server) {
  for (int button = 0; button < ButtonCount; ++button) {
    const bool unseen = (server & bit(button)) == 0 && (pressedSinceCheck_ & bit(button)) == 0;
    if (unseen) input_->letGo(button);
  }
}

void WindowButtons::reported(int button, bool down) {
  // The range test comes first: shifting by a negative button would be undefined.
  if (down && button >= 0 && button < ButtonCount) pressedSinceCheck_ |= bit(button);
}

}  // namespace platform
