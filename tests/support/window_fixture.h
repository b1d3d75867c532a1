#pragma once

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/x_session.h"

namespace e2e {

// What the title tells the user to do, by the tool held.
inline const std::string NoToolHint =
    "Alt+L line · Alt+R rectangle · Alt+E ellipse · Alt+S select · Esc quit";
inline const std::string CreationHint = "drag with the left button to draw · Esc puts the tool away";
inline const std::string SelectionHint =
    "click an element to select it, drag to move it or a handle to reshape it · Esc puts the tool away";

// Under Weston the program hears of the pointer only once the compositor
// says it came in: the window is ready for input once its cursor follows.
inline bool readyForInput(XSession& x, ProgramWindow& window) {
  return !x.underCompositor() || window.cursorFollows();
}

// A program in a real window on the X server of DISPLAY; skipped without one.
class ProgramWindowTest : public ::testing::Test {
 protected:
  explicit ProgramWindowTest(std::string program) : program_(std::move(program)) {}

  void SetUp() override {
    std::string reason;
    x = XSession::open(reason);
    if (!x) GTEST_SKIP() << reason;
    window = std::make_unique<ProgramWindow>(*x, program_);
    ASSERT_TRUE(window->opened()) << window->why();
  }

  std::unique_ptr<XSession> x;
  std::unique_ptr<ProgramWindow> window;

 private:
  std::string program_;
};

// The editor in its window.
class WindowTest : public ProgramWindowTest {
 protected:
  WindowTest() : ProgramWindowTest(DIAGRAM) {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(readyForInput(*x, *window)) << "the editor's cursor never followed the pointer";
  }

  void dragTo(Point from, Point to) { window->dragTo(from, to); }

  void expectScreen(const std::vector<Figure>& figures, const std::string& moment) {
    EXPECT_EQ(window->waitForScreen(pictureOf(figures)), "") << moment;
  }
};

// Cases with no Wayland form (the window resized, its X class and icon,
// another X window's focus, a storm that resizes): the Wayland runs take the
// suite above and leave this one out.
using WindowTestOnX = WindowTest;

// The editor in a window that each test starts itself, with a scratch folder
// of the test's own and a session path in it; skipped without an X server.
class EditorInFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    x = XSession::open(reason);
    if (!x) GTEST_SKIP() << reason;
    folder = scratchFolder();
    session = folder + "/drawing.session";
  }

  // The editor, run in the test's folder unless options name another.
  void startEditor(ChildProcess::Options options) {
    editor.reset();
    // An editor that just ended may still show under Weston.
    if (x->underCompositor()) {
      ASSERT_TRUE(x->readyOutput()) << "the last editor's window still shows";
    }
    if (options.directory.empty()) options.directory = folder;
    editor = std::make_unique<ProgramWindow>(*x, DIAGRAM, options);
    ASSERT_TRUE(editor->opened()) << editor->why();
    ASSERT_TRUE(readyForInput(*x, *editor)) << "the editor's cursor never followed the pointer";
  }

  void drag(Point from, Point to) {
    editor->dragTo(from, to);
    editor->release();
  }

  // An element made with the tool that Alt and letter choose.
  void make(unsigned long letter, Point from, Point to) {
    editor->type(letter, {XK_Alt_L});
    drag(from, to);
  }

  void closeWindow() {
    x->requestClose(editor->window());
    EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), 0)
        << "ended by signal " << editor->process().signal() << "; its errors: " << editor->process().errors();
  }

  std::unique_ptr<XSession> x;
  std::unique_ptr<ProgramWindow> editor;
  std::string folder;
  std::string session;
};

// A rectangle's four handle squares.
inline std::vector<Figure> cornerHandles(Point a, Point b) {
  return {handleSquare(a), handleSquare(Point(b.x, a.y)), handleSquare(Point(a.x, b.y)), handleSquare(b)};
}

}  // namespace e2e
