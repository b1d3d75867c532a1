#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

// Esc puts an idle tool away first: Alt+R then counts, which it would not
// with the line tool still current. Once the rectangle is made, Esc quits.
TEST_F(WindowTest, EscWithoutToolEndsTheProgramWithStatusZero) {
  window->type(XK_l, {XK_Alt_L});
  window->type(XK_Escape);
  const Point a(200, 150), b(320, 260);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  expectScreen({element(Kind::Rectangle, a, b)}, "the first Esc put the line tool away");
  window->type(XK_Escape);
  EXPECT_EQ(window->process().waitForExit(Clock::now() + Patience), 0);
}

TEST_F(WindowTest, QuickClickOnAnElementStillSelectsIt) {
  const Point a(300, 200), b(420, 290);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  window->type(XK_s, {XK_Alt_L});
  window->pointTo(Point(360, 250));
  window->click();
  std::vector<Figure> selected = cornerHandles(a, b);
  selected.push_back(element(Kind::Rectangle, a, b));
  expectScreen(selected, "handles after a press and release sent together");
}

// Clicks reach the window while another window has the focus, and the first
// one after the focus comes back counts too.
TEST_F(WindowTestOnX, ClicksCountWithoutFocusAndRightAfterItReturns) {
  const Point a1(60, 60), b1(160, 120), a2(300, 300), b2(400, 380);
  for (const auto& [a, b] : {std::pair{a1, b1}, std::pair{a2, b2}}) {
    window->type(XK_r, {XK_Alt_L});
    dragTo(a, b);
    window->release();
  }
  window->type(XK_s, {XK_Alt_L});
  std::vector<Figure> shown = {element(Kind::Rectangle, a1, b1), element(Kind::Rectangle, a2, b2)};
  expectScreen(shown, "two rectangles, nothing selected");

  x->focus(x->createDecoy());
  window->pointTo(Point(110, 90));
  window->click();
  for (const Figure& square : cornerHandles(a1, b1)) shown.push_back(square);
  expectScreen(shown, "a click while the focus is elsewhere selects");

  window->takeFocus();
  window->pointTo(Point(350, 340));
  window->click();
  for (const Figure& square : cornerHandles(a2, b2)) shown.push_back(square);
  expectScreen(shown, "the first click after the focus returns selects");
}

// Alt and the left button go down in the window and come up while another
// window has the focus: neither may stay held once the focus is back.
TEST_F(WindowTestOnX, NoKeyOrButtonStaysHeldAfterTheFocusGoesAndComesBack) {
  const Point from(100, 100), to(220, 180);
  window->type(XK_l, {XK_Alt_L});
  dragTo(from, to);
  expectScreen(outline(Kind::Line, from, to), "dragging");
  x->key(XK_Alt_L, true);
  x->sync();
  x->focus(x->createDecoy());
  x->key(XK_Alt_L, false);
  window->release();
  window->takeFocus();

  std::vector<Figure> drawn = {element(Kind::Line, from, to)};
  expectScreen(drawn, "losing the focus let go of the button, which made the line");
  window->type(XK_r);
  const Point a(300, 250), b(420, 330);
  window->type(XK_e, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  drawn.insert(drawn.begin(), element(Kind::Ellipse, a, b));
  expectScreen(drawn, "a plain r chose no tool, so Alt+E drew an ellipse with a fresh press");
}

// Esc held for longer than the server's delay before it repeats: the first
// press puts the selection tool away and hides the handles; its repeats are
// no further presses, so the program runs on and the drawing stays.
TEST_F(WindowTest, HoldingEscPutsTheSelectionToolAwayAndTheProgramRunsOn) {
  ASSERT_TRUE(x->autoRepeats()) << "the X server repeats no key: holding one proves nothing";
  const Point a(200, 150), b(320, 260);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  window->type(XK_s, {XK_Alt_L});
  window->pointTo(Point(260, 205));
  window->click();
  std::vector<Figure> selected = cornerHandles(a, b);
  selected.push_back(element(Kind::Rectangle, a, b));
  expectScreen(selected, "selected");

  x->holdKey(XK_Escape);
  expectScreen({element(Kind::Rectangle, a, b)}, "the handles hidden, the rectangle kept");
  ASSERT_TRUE(window->process().running()) << "the held Esc ended the program";

  const Point from(40, 400), to(600, 420);
  window->type(XK_l, {XK_Alt_L});
  dragTo(from, to);
  window->release();
  expectScreen({element(Kind::Rectangle, a, b), element(Kind::Line, from, to)},
               "no tool was left, so Alt+L chose the line tool");
}

}  // namespace
}  // namespace e2e
