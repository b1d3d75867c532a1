/*
 * Checks how WindowButtons makes up for button releases that the window was never told of. Each
 * row reports and queues events, brackets a reading of the server's button state with checkStarted
 * and checkEnded, and lists what the loop must then deliver. A button that was down before the
 * reading started but is missing from the state read gets a release put into the queue.
 */
#include "platform/window/window_buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/paced_loop.h"

namespace {

using platform::MouseDriver;
using platform::PacedInput;
using platform::WindowButtons;

constexpr int L = MouseDriver::Left;
constexpr int R = MouseDriver::Right;
// The held state is a mask in which bit n stands for button n.
constexpr unsigned LeftHeld = 1u << L;

// A button event as the host takes it: reported, then queued.
void report(WindowButtons& buttons, PacedInput& in, int button, bool down) {
  buttons.reported(button, down);
  in.button(button, down);
}

TEST(WindowButtons, AReleaseTheWindowNeverHeardOfIsLetGoAndNothingElse) {
  const struct {
    const char* name;
    std::function<void(PacedInput&, WindowButtons&)> events;
    std::vector<std::string> delivered;
  } rows[] = {
      {"the server has the button up",
       [](PacedInput& in, WindowButtons& buttons) {
         in.motion(10, 10);
         report(buttons, in, L, true);
         buttons.checkStarted();
         buttons.checkEnded(0);
       },
       {"mouseMoved 10,10", "leftButtonDown", "leftButtonUp"}},
      {"the server still has it held",
       [](PacedInput& in, WindowButtons& buttons) {
         in.motion(10, 10);
         report(buttons, in, L, true);
         buttons.checkStarted();
         buttons.checkEnded(LeftHeld);
       },
       {"mouseMoved 10,10", "leftButtonDown"}},
      {"pressed after the server was read",
       [](PacedInput& in, WindowButtons& buttons) {
         // The press comes between the two calls, so the state of 0 may be older than the press
         // and must not release it.
         in.motion(10, 10);
         buttons.checkStarted();
         report(buttons, in, L, true);
         buttons.checkEnded(0);
       },
       {"mouseMoved 10,10", "leftButtonDown"}},
      // Both held, the left press would not count: the right one's release
      // goes before it, right after the right press.
      {"the right button let go unseen, then a left press",
       [](PacedInput& in, WindowButtons& buttons) {
         in.motion(5, 5);
         report(buttons, in, R, true);
         in.motion(8, 8);
         report(buttons, in, L, true);
         buttons.checkStarted();
         // The mask has the left button only, so just the right one is let go. Its release belongs
         // before the motion to 8,8, not at the end of the queue.
         buttons.checkEnded(LeftHeld);
       },
       {"mouseMoved 5,5", "rightButtonDown", "rightButtonUp", "mouseMoved 8,8", "leftButtonDown"}},
  };
  for (const auto& row : rows) {
    const auto delivered = deliveredByLoop([&row](PacedInput& in) {
      // The object keeps working on the queue it is given, so a fresh pair for each row lets no
      // held button carry over.
      WindowButtons buttons(&in);
      row.events(in, buttons);
    });
    EXPECT_EQ(delivered, row.delivered) << row.name;
  }
}

}  // namespace
