#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/wayland_log.h"
#include "tests/support/window_fixture.h"
#include "tests/support/x_session.h"

namespace e2e {
namespace {

// Under Weston with two outputs side by side (WESTON_OUTPUTS=2), X1 of scale
// 1 and X2 of scale 2, and its desktop shell, which places a new window on
// the output the pointer is on and lets the user move it to another.
class TwoScaleOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* outputs = std::getenv("WESTON_OUTPUTS");
    const char* scale = std::getenv("WESTON_SCALE");
    const char* shell = std::getenv("WESTON_SHELL");
    if (outputs == nullptr || std::string(outputs) != "2" || scale == nullptr || std::string(scale) != "2" ||
        shell == nullptr || std::string(shell) != "desktop")
      GTEST_SKIP() << "not under Weston's desktop shell with outputs of scales 1 and 2 (WESTON_OUTPUTS=2, "
                      "WESTON_SCALE=2, WESTON_SHELL=desktop)";
    std::string reason;
    x = XSession::open(reason);
    ASSERT_TRUE(x) << reason;
  }

  // The editor, its window placed on the output of that name, which the
  // Wayland library's log of its messages follows.
  std::unique_ptr<ProgramWindow> startOn(const std::string& output) {
    EXPECT_TRUE(x->useOutput(output)) << "no bare output " << output;
    ChildProcess::Options options;
    options.arguments = {"--no-session"};
    options.environment = {"WAYLAND_DEBUG=client"};
    auto window = std::make_unique<ProgramWindow>(*x, DIAGRAM, options);
    EXPECT_TRUE(window->opened()) << window->why();
    return window;
  }

  // A one-pixel line drawn with the line tool, the pointer then moved off
  // it: the screen it leaves.
  static platform::Framebuffer drawLine(ProgramWindow& window) {
    const Point from(100, 100), to(300, 181);
    window.type(XK_l, {XK_Alt_L});
    window.dragTo(from, to);
    window.release();
    window.pointTo(Point(600, 440));
    return pictureOf({element(Kind::Line, from, to)});
  }

  std::unique_ptr<XSession> x;
};

// The first buffer is made at the first output's scale, before the window
// is on any: once it is on the output of scale 2, its buffers are too, and
// each screen pixel covers exactly 2x2 of that output's pixels in its own
// colour, where a window that the compositor magnified would show blurred
// edges.
TEST_F(TwoScaleOutputs, AWindowPlacedOnTheOutputOfScaleTwoIsDrawnAtItsScale) {
  const auto window = startOn("X2");
  ASSERT_TRUE(window->opened());
  EXPECT_EQ(window->placement().scale, 2) << "output pixels a screen pixel wide";
  ASSERT_TRUE(readyForInput(*x, *window)) << "the editor's cursor never followed the pointer";
  EXPECT_EQ(window->waitForScreen(drawLine(*window)), "");
  const auto history = surfaceHistory(window->process().errors());
  EXPECT_TRUE(holdsInOrder(history, {"enter 2", "scale 2", "attach 1280x960"}))
      << ::testing::PrintToString(history);
}

// Moved to the other output and back, the window refits each time it
// leaves one: drawn at the scale of the output it is wholly on.
TEST_F(TwoScaleOutputs, AWindowMovedToTheOtherOutputAndBackRefitsToEachScale) {
  const auto window = startOn("X1");
  ASSERT_TRUE(window->opened());
  ASSERT_TRUE(readyForInput(*x, *window)) << "the editor's cursor never followed the pointer";
  const platform::Framebuffer line = drawLine(*window);
  EXPECT_EQ(window->waitForScreen(line), "") << "on X1";
  struct Move {
    const char* output;
    int scale;
  };
  for (const Move move : {Move{"X2", 2}, Move{"X1", 1}}) {
    SCOPED_TRACE(move.output);
    ASSERT_TRUE(window->moveOnto(move.output)) << "the window never showed whole there";
    EXPECT_EQ(window->placement().scale, move.scale) << "output pixels a screen pixel wide";
    ASSERT_TRUE(readyForInput(*x, *window)) << "the editor's cursor never followed the pointer";
    EXPECT_EQ(window->waitForScreen(line), "");
  }
  const auto history = surfaceHistory(window->process().errors());
  EXPECT_TRUE(holdsInOrder(history,
                           {"enter 2", "scale 2", "attach 1280x960", "leave 2", "scale 1", "attach 640x480"}))
      << ::testing::PrintToString(history);
}

}  // namespace
}  // namespace e2e
