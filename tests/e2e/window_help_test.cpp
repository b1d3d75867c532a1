#include "platform/window/window_help.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/figure.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"
#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

using Kind = Figure::Kind;

// The editor as the desktop's menu starts it, its drawing in the test's
// data folder; X only, for its title and the help's message window.
class WindowHelpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!IsSkipped() && x->underCompositor())
      GTEST_SKIP() << "the title and the help window are X's only here";
  }

  std::string title(const std::string& hint) { return window->waitForTitle(hint); }

  // The session's text once it has stayed the same for a while: the pointer
  // at rest is kept a moment after it stops.
  static std::string steadyText(const std::string& path) {
    std::string last = fileText(path);
    for (int same = 0; same < 5;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::string now = fileText(path);
      same = now == last ? same + 1 : 0;
      last = now;
    }
    return last;
  }

  const std::string session = scratchPath("data") + "/diagram/drawing.diagram";
};

// The title names the drawing's file and says what to do with the tool
// held, which the cursor shows: none, a creation tool, the selection tool.
TEST_F(WindowHelpTest, TheTitleNamesTheDrawingAndTellsWhatToDoWithTheToolHeld) {
  const std::string name = "drawing.diagram - diagram - ";
  EXPECT_EQ(title(NoToolHint), name + NoToolHint) << "at the start";
  struct Step {
    const char* moment;
    unsigned long key;
    bool alt;
    const std::string& hint;
  };
  const Step steps[] = {
      {"Alt+L", XK_l, true, CreationHint},  {"Esc", XK_Escape, false, NoToolHint},
      {"Alt+S", XK_s, true, SelectionHint}, {"Esc", XK_Escape, false, NoToolHint},
      {"Alt+E", XK_e, true, CreationHint},
  };
  for (const Step& step : steps) {
    window->type(step.key, step.alt ? std::vector<unsigned long>{XK_Alt_L} : std::vector<unsigned long>{});
    EXPECT_EQ(title(step.hint), name + step.hint) << "after " << step.moment;
  }
  const Point a(100, 100), b(300, 200);
  dragTo(a, b);
  window->release();
  expectScreen({element(Kind::Ellipse, a, b)}, "an ellipse");
  EXPECT_EQ(title(NoToolHint), name + NoToolHint) << "the tool put away once its element was made";
}

// F1, which the editor ignores, shows the keys and the mouse in a window of
// its own: the editor's screen and session stay as they were, and it goes
// on taking input meanwhile.
TEST_F(WindowHelpTest, F1ShowsTheKeysInAWindowOfItsOwnAndLeavesTheScreenAndSessionAsTheyWere) {
  const Point a(200, 150), b(320, 260);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  expectScreen({element(Kind::Rectangle, a, b)}, "a rectangle");
  const std::string before = steadyText(session);

  ASSERT_TRUE(window->type(XK_F1)) << "the X server has no F1 key";
  const auto help = x->waitForWindowTitled(platform::HelpTitle, Clock::now() + Patience);
  ASSERT_TRUE(help) << "no help window";
  // Out of the way, where it hides no part of the editor's window.
  const WindowGeometry editor = x->geometry(window->window());
  x->move(*help, editor.rootX + editor.width, editor.rootY + editor.height);
  expectScreen({element(Kind::Rectangle, a, b)}, "the screen as it was, with the help shown");
  EXPECT_EQ(steadyText(session), before) << "F1 reached the session";

  window->takeFocus();
  const Point from(40, 400), to(600, 420);
  window->type(XK_l, {XK_Alt_L});
  dragTo(from, to);
  window->release();
  expectScreen({element(Kind::Rectangle, a, b), element(Kind::Line, from, to)},
               "the editor goes on while the help shows");
  x->requestClose(*help);
  const auto deadline = Clock::now() + Patience;
  while (x->waitForWindowTitled(platform::HelpTitle, Clock::now()) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(x->waitForWindowTitled(platform::HelpTitle, Clock::now())) << "the help window stayed";
  EXPECT_TRUE(window->process().running());
}

}  // namespace
}  // namespace e2e
