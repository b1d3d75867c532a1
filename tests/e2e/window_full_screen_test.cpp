#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// A small window manager that follows the desktop's conventions; its only
// font is the one every X server has.
constexpr const char* WindowManager = "/usr/bin/evilwm";
constexpr auto Poll = std::chrono::milliseconds(20);

// Full screen is a window manager's to grant, and the tests' X server has
// none: the test runs one of its own while it lasts.
class FullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    x = XSession::open(reason);
    if (!x) GTEST_SKIP() << reason;
    if (x->underCompositor()) GTEST_SKIP() << "under Weston, the compositor is the window manager";
    if (access(WindowManager, X_OK) != 0) GTEST_SKIP() << WindowManager << " is missing";
    ChildProcess::Options options;
    options.arguments = {"-fn", "fixed"};
    manager_ = std::make_unique<ChildProcess>(WindowManager, options);
    const auto deadline = Clock::now() + Patience;
    while (!x->windowManaged() && Clock::now() < deadline) std::this_thread::sleep_for(Poll);
    ASSERT_TRUE(x->windowManaged()) << "the window manager did not start: " << manager_->errors();
  }

  // The editor goes first, so that the window manager leaves no window of
  // its behind.
  void TearDown() override {
    editor.reset();
    if (!manager_) return;
    kill(manager_->pid(), SIGTERM);
    manager_->waitForExit(Clock::now() + Patience);
  }

  // The window manager says the window is full screen, and it covers the
  // screen; or neither.
  bool fillsTheScreen() {
    const WindowGeometry window = x->geometry(editor->window());
    const WindowGeometry screen = x->screen();
    const bool covers = window.rootX == 0 && window.rootY == 0 && window.width == screen.width &&
                        window.height == screen.height;
    return x->fullScreen(editor->window()) && covers;
  }

  // Whether it came to fill the screen, or to leave it, before the deadline.
  bool becomes(bool full) {
    const auto deadline = Clock::now() + Patience;
    while (fillsTheScreen() != full && Clock::now() < deadline) std::this_thread::sleep_for(Poll);
    return fillsTheScreen() == full;
  }

  std::unique_ptr<XSession> x;
  std::unique_ptr<ProgramWindow> editor;

 private:
  std::unique_ptr<ChildProcess> manager_;
};

TEST_F(FullScreenTest, TheFullScreenOptionStartsFullScreenAndAltEnterTogglesIt) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool fullAtStart;
  } cases[] = {
      {"started in a window", {"--no-session"}, false},
      {"started with --fullscreen", {"--no-session", "--fullscreen"}, true},
  };
  for (const auto& c : cases) {
    ChildProcess::Options options;
    options.arguments = c.arguments;
    editor.reset();
    editor = std::make_unique<ProgramWindow>(*x, DIAGRAM, options);
    ASSERT_TRUE(editor->opened()) << c.name << ": " << editor->why();
    // A window manager maps a full-screen window at once, and another
    // first at the size asked for.
    EXPECT_TRUE(becomes(c.fullAtStart)) << c.name;
    bool full = c.fullAtStart;
    for (int toggle = 1; toggle <= 2; ++toggle) {
      ASSERT_TRUE(editor->type(XK_Return, {XK_Alt_L}));
      full = !full;
      EXPECT_TRUE(becomes(full)) << c.name << ", Alt+Enter " << toggle
                                 << (full ? ": not full screen" : ": still full screen");
    }
  }
}

}  // namespace
}  // namespace e2e
