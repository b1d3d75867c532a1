#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

constexpr unsigned StormSeed = 20240611;
constexpr int StormSteps = 1000;
// At least the test server's screen; the server keeps the pointer on it.
constexpr int RootWidth = 1280;
constexpr int RootHeight = 1024;

// Keys that choose nothing, with Alt or without, so that the storm leaves
// the screen blank whatever reaches the program.
constexpr std::array<unsigned long, 5> IdleKeys = {XK_a, XK_1, XK_Up, XK_F5, XK_Shift_L};

// Random real input as a user in a hurry gives it: both buttons pressed and
// let go anywhere on the X screen, keys held and let go, the focus taken
// away and given back, the window resized and full screen toggled. What the
// test holds at the end it lets go, with the focus back and the first size.
class InputStorm {
 public:
  InputStorm(XSession& x, ProgramWindow& editor, unsigned seed) : x_(x), editor_(editor), random_(seed) {
    const WindowGeometry start = x_.geometry(editor_.window());
    width_ = start.width;
    height_ = start.height;
    decoy_ = x_.createDecoy();
  }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) step();
    for (unsigned button : {1u, 3u}) setButton(button, false);
    for (std::size_t k = 0; k < IdleKeys.size(); ++k) setKey(k, false);
    editor_.takeFocus();
    x_.resize(editor_.window(), width_, height_);
  }

 private:
  void step() {
    const int roll = pick(0, 99);
    if (roll < 35) {
      editor_.pointTo(Point(static_cast<std::int16_t>(pick(0, platform::ScreenWidth - 1)),
                            static_cast<std::int16_t>(pick(0, platform::ScreenHeight - 1))));
    } else if (roll < 40) {
      x_.movePointer(pick(0, RootWidth - 1), pick(0, RootHeight - 1));
    } else if (roll < 60) {
      setButton(1, !held_[0]);
    } else if (roll < 80) {
      setButton(3, !held_[1]);
    } else if (roll < 88) {
      const auto k = static_cast<std::size_t>(pick(0, static_cast<int>(IdleKeys.size()) - 1));
      setKey(k, !keys_[k]);
    } else if (roll < 92) {
      x_.focus(pick(0, 1) == 0 ? decoy_ : editor_.window());
    } else if (roll < 95) {
      editor_.type(XK_Return, {XK_Alt_L});
    } else {
      x_.resize(editor_.window(), pick(320, 1280), pick(240, 1000));
    }
    // Mostly faster than the program can follow; now and then a pause for
    // it to catch up, so that every kind of step also lands on a quiet one.
    if (pick(0, 99) < 95) return;
    x_.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(pick(0, 250)));
  }

  void setButton(unsigned button, bool down) {
    bool& held = held_[button == 1 ? 0 : 1];
    if (held == down) return;
    held = down;
    x_.button(button, down);
  }

  void setKey(std::size_t k, bool down) {
    if (keys_[k] == down) return;
    keys_[k] = down;
    x_.key(IdleKeys[k], down);
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  XSession& x_;
  ProgramWindow& editor_;
  std::mt19937 random_;
  XWindow decoy_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::array<bool, 2> held_{};  // left, right
  std::array<bool, IdleKeys.size()> keys_{};
};

// However the buttons went up and down around focus changes and resizes,
// once the X server has them up the program does too: the next drag with
// the line tool draws its line.
TEST_F(WindowTestOnX, AfterAStormOfRealInputADragStillDrawsItsLine) {
  std::printf("storm seed %u, %d steps\n", StormSeed, StormSteps);
  InputStorm(*x, *window, StormSeed).run(StormSteps);
  window->pointTo(Point(320, 240));
  expectScreen({}, "the storm chose no tool, so nothing was drawn");

  const Point from(150, 120), to(420, 330);
  window->type(XK_l, {XK_Alt_L});
  dragTo(from, to);
  expectScreen(outline(Kind::Line, from, to), "the press after the storm counted");
  window->release();
  expectScreen({element(Kind::Line, from, to)}, "the release made the line");
}

}  // namespace
}  // namespace e2e
