#pragma once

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
    if (IsSkipped() || HasFatalFailure() || !x->underCompositor()) return;
    ASSERT_TRUE(window->cursorFollows()) << "the editor's cursor never followed the pointer";
  }

  void dragTo(Point from, Point to) { window->dragTo(from, to); }

  void expectScreen(const std::vector<Figure>& figures, const std::string& moment) {
    EXPECT_EQ(window->waitForScreen(pictureOf(figures)), "") << moment;
  }
};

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
