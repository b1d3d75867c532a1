#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/child_process.h"

namespace e2e {
namespace {

// SDL's Wayland driver has no window surface of its own; told to draw
// without a renderer, it has none at all. The editor then says why and ends,
// rather than waiting for ever for a picture it cannot show.
TEST(WaylandWindow, WithoutASurfaceTheProgramPrintsTheReasonAndExitsWithOne) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland == nullptr || *wayland == '\0')
    GTEST_SKIP() << "no Wayland display: WAYLAND_DISPLAY is not set";
  ChildProcess::Options options;
  options.environment = {"SDL_VIDEODRIVER=wayland", "SDL_FRAMEBUFFER_ACCELERATION=0"};
  options.unset = {"DISPLAY"};
  const ChildOutcome outcome = runToEnd(DIAGRAM, options, std::chrono::seconds(20));
  EXPECT_EQ(outcome.status, 1) << "still running: " << !outcome.status.has_value();
  const std::string start = "Graphics initialization error: no surface to draw the window with: ";
  EXPECT_EQ(outcome.out.rfind(start, 0), 0u) << outcome.out;
  EXPECT_GT(outcome.out.size(), start.size() + 1) << "a reason: " << outcome.out;
  EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line: " << outcome.out;
}

}  // namespace
}  // namespace e2e
