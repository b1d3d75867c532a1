#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/point.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/child_process.h"
#include "tests/support/x_session.h"

namespace e2e {

inline constexpr auto Patience = std::chrono::seconds(20);

// How a window shows the 640x480 screen: scaled by the largest whole factor
// that fits, centred, black around it. Worked out here from the window's
// size alone, not by the program's own layout code.
struct ScreenPlacement {
  int scale = 1;
  int left = 0;
  int top = 0;

  static ScreenPlacement inWindow(int width, int height);
};

// A program started with its window on the X server and driven as a user
// would, in screen pixels. The pointer starts at the screen's middle.
class ProgramWindow final {
 public:
  ProgramWindow(XSession& x, const std::string& program, const ChildProcess::Options& options = {});

  // False when no window appeared; why() tells.
  bool opened() const { return window_ != 0; }
  const std::string& why() const { return why_; }
  XWindow window() const { return window_; }
  ChildProcess& process() { return process_; }
  ScreenPlacement placement();

  void pointTo(Point p);
  Point pointer() const { return pointer_; }
  void press(unsigned button = 1);
  void release(unsigned button = 1);
  // Press and release sent together, as quick as a click can be.
  void click(unsigned button = 1);
  // Presses at from and moves, in two steps, to to, leaving the button held.
  void dragTo(Point from, Point to);
  // A key with modifier keys held around it, all X keysyms; false when the
  // keyboard lacks one of them.
  bool type(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
  void takeFocus() { x_.focus(window_); }
  // Under Weston, moves the window whole onto the output of that name, as
  // XSession::moveWindowOnto does; false when it never showed whole there.
  bool moveOnto(const std::string& output);
  // Moves the pointer until the program's cursor follows it, then back.
  // A Wayland client hears of the pointer only once the compositor has told
  // its window that the pointer came in, which may come after the window
  // shows: until then a press would land where the cursor was before.
  bool cursorFollows();

  // Polls the window until it shows expected, apart from the cursor's square
  // at the pointer, with black around the screen. Returns what still differed
  // at the deadline; empty once it matched.
  std::string waitForScreen(const platform::Framebuffer& expected);
  // Polls the window's title until it holds part. Returns the title last
  // read, which does not hold it when the deadline came first.
  std::string waitForTitle(const std::string& part);
  // The screen as the window shows it now, cursor included, as colour
  // values; nullopt when the window cannot be read or shows a colour that
  // is none of the 64.
  std::optional<platform::Framebuffer> screenShown();

 private:
  // The two pictures differ, and only where a cursor at one or other shows.
  static bool onlyCursorsMoved(const WindowImage& before, const WindowImage& after, Point one, Point other);

  XSession& x_;
  ChildProcess process_;
  XWindow window_ = 0;
  std::string why_;
  Point pointer_{platform::ScreenWidth / 2, platform::ScreenHeight / 2};
};

// What differs between a window's picture and the screen expected in it,
// scaled and centred as ScreenPlacement says, black around it, apart from
// the cursor's square at pointer; empty when nothing does.
std::string screenDifferences(const WindowImage& image, const platform::Framebuffer& expected, Point pointer);

// The 0xRRGGBB colour of a 6-bit EGA value: each primary bit adds 0xAA to
// its channel, each secondary bit 0x55.
std::uint32_t egaRgb(std::uint8_t value);

}  // namespace e2e
