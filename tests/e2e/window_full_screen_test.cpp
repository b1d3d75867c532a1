#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

// Full screen and back, as Alt+Enter toggles it, leaves the pointer the
// user's: it goes out of the window and comes back in elsewhere, and the
// editor's cursor is where it came in.
TEST_F(WindowTest, AfterFullScreenAndBackTheCursorStillFollowsAPointerThatLeftTheWindow) {
  for (int toggle = 0; toggle < 2; ++toggle) {
    ASSERT_TRUE(window->type(XK_Return, {XK_Alt_L}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  window->pointTo(Point(320, 240));
  window->pointTo(Point(330, 250));
  ASSERT_TRUE(x->movePointerOff(window->window())) << "the window covers the whole screen";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(window->cursorFollows()) << "the editor's cursor no longer follows the pointer";
}

}  // namespace
}  // namespace e2e
