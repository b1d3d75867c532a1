#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

// The pointer taken out past the window's right side, back in to inside and
// out again, each move given a moment to reach the program.
void outAndBackIn(XSession& x, ProgramWindow& window, Point inside) {
  const WindowGeometry where = x.geometry(window.window());
  for (const bool out : {true, false, true}) {
    if (out) {
      x.movePointer(where.rootX + where.width + 20, where.rootY + 100);
    } else {
      window.pointTo(inside);
    }
    x.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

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

// With the focus elsewhere, a button is held in the window, taken out, back
// in and out again, and let go out there: SDL never hears of that release,
// and it swallows the button's next press. Neither may leave a button held
// or lose the press: the next drag with the line tool draws its line.
TEST_F(WindowTest, AButtonLetGoOutsideAfterComingBackInIsLetGoInTheProgramToo) {
  x->resize(window->window(), 800, 600);
  const XWindow decoy = x->createDecoy();
  std::vector<Figure> drawn;
  for (const unsigned button : {1u, 3u}) {
    SCOPED_TRACE(button == 1 ? "left" : "right");
    x->focus(decoy);
    // The program takes in the focus change before the press.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window->pointTo(Point(100, 100));
    window->press(button);
    outAndBackIn(*x, *window, Point(300, 300));
    window->release(button);
    window->pointTo(Point(320, 240));
    window->takeFocus();

    const Point from(50, button == 1 ? 80 : 120), to(400, 200);
    window->type(XK_l, {XK_Alt_L});
    dragTo(from, to);
    std::vector<Figure> dragging = drawn;
    for (const Figure& line : outline(Kind::Line, from, to)) dragging.push_back(line);
    expectScreen(dragging, "the press after the lost release counted");
    window->release();
    drawn.push_back(element(Kind::Line, from, to));
    expectScreen(drawn, "the release made the line");
  }
}

// The same lost release, and then the pointer alone comes back in: with no
// press and no focus to start it, its coming in starts the check of the
// server's buttons, so the line is made where the last motion heard left
// it, and no outline follows the pointer.
TEST_F(WindowTest, ThePointerComingBackInAloneLetsGoOfAButtonReleasedUnheard) {
  x->resize(window->window(), 800, 600);
  const Point from(50, 80), to(300, 300);
  window->type(XK_l, {XK_Alt_L});
  x->focus(x->createDecoy());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  window->pointTo(from);
  window->press();
  outAndBackIn(*x, *window, to);
  window->release();
  x->sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  window->pointTo(to);
  x->sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  window->pointTo(Point(500, 400));
  // The last motion heard came from out there, at the screen's edge.
  const ScreenPlacement screen = window->placement();
  const Point lastHeard(platform::ScreenWidth - 1, (100 - screen.top) / screen.scale);
  expectScreen({element(Kind::Line, from, lastHeard)}, "back in, the button is up: the line is made");
}

TEST_F(WindowTest, ClosingTheWindowDuringADragEndsTheProgramWithStatusZero) {
  const Point from(200, 200), to(330, 300);
  window->type(XK_r, {XK_Alt_L});
  dragTo(from, to);
  expectScreen(outline(Kind::Rectangle, from, to), "dragging");
  x->requestClose(window->window());
  EXPECT_EQ(window->process().waitForExit(Clock::now() + Patience), 0);
}

// However full the program's queue of window events, SIGTERM, SIGINT (Ctrl+C
// in the terminal) and SIGHUP end it at once. The program is stopped while
// the pointer moves 200,000 times, so that it wakes to them all queued with
// the signal; the pointer is kept moving, and the program must be gone while
// it still moves, ended by that signal, as a shell expects of a program it
// stops.
TEST(Signals, EndTheProgramWhateverIsQueued) {
  std::string reason;
  const auto x = XSession::open(reason);
  if (!x) GTEST_SKIP() << reason;
  for (const int sent : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sent));
    ProgramWindow editor(*x, DIAGRAM);
    ASSERT_TRUE(editor.opened()) << editor.why();
    const WindowGeometry window = x->geometry(editor.window());
    const auto flood = [&x, &window](int motions) {
      for (int i = 0; i < motions; ++i)
        x->movePointer(window.rootX + 10 + i % 600, window.rootY + 10 + i % 400);
    };
    kill(editor.process().pid(), SIGSTOP);
    flood(200000);
    x->sync();
    kill(editor.process().pid(), sent);
    kill(editor.process().pid(), SIGCONT);
    const auto deadline = Clock::now() + Patience;
    while (editor.process().running() && Clock::now() < deadline) flood(1000);

    ASSERT_FALSE(editor.process().running()) << "still running with the pointer moving";
    EXPECT_EQ(editor.process().signal(), sent);
  }
}

}  // namespace
}  // namespace e2e
