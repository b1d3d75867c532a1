#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

namespace e2e {

// A Wayland compositor of a test's own, run in the test's process, with what
// the program's window needs and the fractional scale Weston lacks: one
// output of the test's mode and scale, its logical size (xdg-output) where
// the test gives one, a seat whose pointer the test moves and whose keyboard
// stays still, shared memory, windows (xdg-shell) that it frames itself and
// configures to the size the test chose or leaves to the program,
// viewports, and the scale the test prefers. Each commit's damage is copied out of the client's buffer into
// the surface's picture, as a compositor that redraws only what changed
// does; the buffer is released at once, and the frame done.
class MinimalCompositor final {
 public:
  using Clock = std::chrono::steady_clock;

  // What a commit that attached a buffer showed, and how: the picture in
  // the buffer's pixels, new where the client said they changed.
  struct Commit {
    WindowImage picture;
    int bufferScale = 1;
    // The viewport's destination; -1 by -1 when unset.
    int destinationWidth = -1;
    int destinationHeight = -1;
    // The window's geometry a frame of the client's own sets; -1 by -1
    // when unset.
    int geometryWidth = -1;
    int geometryHeight = -1;
  };

  struct Options {
    // The size windows are configured to; 0 by 0 leaves it to the client.
    int width = 0;
    int height = 0;
    // Each surface's fractional scale (in 120ths), or, at 0, nothing
    // until preferScale; told when scaleTold says.
    std::uint32_t scale120 = 0;
    enum class ScaleTold {
      AtOnce,              // as the surface's fractional scale is made
      WithFirstConfigure,  // once it is a window, before its first configure
    } scaleTold = ScaleTold::AtOnce;
    // The output's mode, in device pixels, and its whole scale.
    int outputWidth = 2560;
    int outputHeight = 1920;
    int outputScale = 1;
    // The output's size in the compositor's pixels, told through
    // xdg-output; 0 by 0 offers no xdg-output.
    int logicalWidth = 0;
    int logicalHeight = 0;
    // Frames windows itself (xdg-decoration); otherwise the client does.
    bool framesWindows = true;
  };

  // Listens on a socket of its own in a fresh folder.
  explicit MinimalCompositor(const Options& options);
  // Windows configured to width by height, the scale offered scale120.
  MinimalCompositor(int width, int height, std::uint32_t scale120);
  MinimalCompositor(const MinimalCompositor&) = delete;
  MinimalCompositor& operator=(const MinimalCompositor&) = delete;
  ~MinimalCompositor();

  // XDG_RUNTIME_DIR and WAYLAND_DISPLAY, for a client of this compositor.
  std::vector<std::string> clientEnvironment() const;
  // Handles the clients' requests until done holds for the last commit or
  // the deadline passes; true when done held.
  bool runUntil(const std::function<bool(const Commit&)>& done, Clock::time_point deadline);
  // Offers every surface a new preferred scale, as when a window moves to
  // another output.
  void preferScale(std::uint32_t scale120);
  enum class Placement { Floating, Maximized, FullScreen };
  // Configures every window anew to width by height, so placed, as when
  // the user resizes, maximizes it or makes it full screen.
  void place(int width, int height, Placement placement);
  // The seat's pointer moves to x, y of the window (in the compositor's
  // pixels), coming into it first.
  void pointTo(double x, double y);
  // The left button.
  void button(bool down);
  // The first and the last commit that attached a buffer.
  const std::optional<Commit>& firstCommit() const;
  const std::optional<Commit>& lastCommit() const;
  // The protocol errors the compositor sent, as it words them.
  const std::string& refusals() const;

 private:
  // The clients' objects, and the handlers of their requests.
  struct State;

  std::unique_ptr<State> state;
};

}  // namespace e2e
