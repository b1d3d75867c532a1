#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

// Losing the focus lets go of the button, so the drag ends there: the line
// is made where the pointer was and the tool is finished, so that a single
// Esc then quits. The real release that follows changes nothing.
TEST_F(WindowTest, FocusLostDuringADragFinishesTheElementAndTheTool) {
  const Point from(120, 90), to(300, 240);
  window->type(XK_l, {XK_Alt_L});
  dragTo(from, to);
  expectScreen(outline(Kind::Line, from, to), "dragging");
  x->focus(x->createDecoy());
  expectScreen({element(Kind::Line, from, to)}, "the line is made when the focus goes");
  window->release();
  window->takeFocus();
  window->pointTo(Point(400, 400));
  expectScreen({element(Kind::Line, from, to)}, "the late release and a move change nothing");
  window->type(XK_Escape);
  EXPECT_EQ(window->process().waitForExit(Clock::now() + Patience), 0);
}

TEST_F(WindowTest, ClosingTheWindowDuringADragEndsTheProgramWithStatusZero) {
  const Point from(200, 200), to(330, 300);
  window->type(XK_r, {XK_Alt_L});
  dragTo(from, to);
  expectScreen(outline(Kind::Rectangle, from, to), "dragging");
  x->requestClose(window->window());
  EXPECT_EQ(window->process().waitForExit(Clock::now() + Patience), 0);
}

}  // namespace
}  // namespace e2e
