#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/x_session.h"

namespace e2e {

// The editor in a real window on the X server of DISPLAY; skipped without one.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    x = XSession::open(reason);
    if (!x) GTEST_SKIP() << reason;
    editor = std::make_unique<ProgramWindow>(*x, DIAGRAM);
    ASSERT_TRUE(editor->opened()) << editor->why();
  }

  // Presses at from and moves, in two steps, to to, leaving the button held.
  void dragTo(Point from, Point to) {
    editor->pointTo(from);
    editor->press();
    editor->pointTo(Point((from.x + to.x) / 2, (from.y + to.y) / 2));
    editor->pointTo(to);
  }

  void expectScreen(const std::vector<Figure>& figures, const std::string& moment) {
    EXPECT_EQ(editor->waitForScreen(pictureOf(figures)), "") << moment;
  }

  std::unique_ptr<XSession> x;
  std::unique_ptr<ProgramWindow> editor;
};

// A rectangle's four handle squares.
inline std::vector<Figure> cornerHandles(Point a, Point b) {
  return {handleSquare(a), handleSquare(Point(b.x, a.y)), handleSquare(Point(a.x, b.y)), handleSquare(b)};
}

}  // namespace e2e
