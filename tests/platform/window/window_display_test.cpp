#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/palette.h"
#include "platform/window/window_host.h"
#include "platform/window/window_view.h"
#include "tests/support/colours.h"
#include "tests/support/mouse_request.h"

namespace {

using platform::Rgb;
using platform::ScreenHeight;
using platform::ScreenWidth;

constexpr int PassLimit = 1000000;

bool sameColour(const std::optional<Rgb>& a, const Rgb& b) {
  return a && a->r == b.r && a->g == b.g && a->b == b.b;
}

// Runs passes of the loop until a screen pixel shows in the window in the
// given colour. Each pass gets a pointer motion near the given window
// position, so that it has input to hand over and never waits; the window
// presents once a refresh has gone by.
void runPassesUntilShown(int x, int y, const Rgb& wanted, int pointerX = 0, int pointerY = 0) {
  const platform::WindowLayout layout = platform::windowLayout();
  for (int pass = 0; pass < PassLimit; ++pass) {
    if (sameColour(platform::windowPixel(layout.windowX(x), layout.windowY(y)), wanted)) return;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = pointerX + pass % 2;
    motion.motion.y = pointerY;
    SDL_PushEvent(&motion);
    kbhit();
  }
  FAIL() << "pixel " << x << "," << y << " never shown";
}

void runPassesUntilShown(int x, int y) {
  runPassesUntilShown(x, y, platform::egaColour(static_cast<std::uint8_t>(getpixel(x, y))));
}

// Every screen pixel covers its whole square of the window in its colour.
std::string windowMismatches() {
  const platform::WindowLayout layout = platform::windowLayout();
  std::ostringstream mismatches;
  int count = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const Rgb wanted = platform::egaColour(static_cast<std::uint8_t>(getpixel(x, y)));
      for (int i = 0; i < layout.scale * layout.scale; ++i) {
        const int wx = layout.left + x * layout.scale + i % layout.scale;
        const int wy = layout.top + y * layout.scale + i / layout.scale;
        if (sameColour(platform::windowPixel(wx, wy), wanted)) continue;
        if (count++ < 5) mismatches << " screen " << x << "," << y << " at window " << wx << "," << wy;
      }
    }
  }
  if (layout.left > 0 && !sameColour(platform::windowPixel(layout.left - 1, layout.top), Rgb{0, 0, 0})) {
    mismatches << " letterbox not black";
  }
  return mismatches.str();
}

// The id of the one window SDL has open; 0 when there is none.
Uint32 openWindowId() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_GetWindowFromID(id) != nullptr) return id;
  }
  return 0;
}

// Opens the screen in the window host's window; the reason why not when
// there is no display to open it on.
std::optional<std::string> openWindowScreen() {
  const auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))
    return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
  platform::useWindowHost();
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  const int result = graphresult();
  if (result == grOk) return std::nullopt;
  const std::string reason = grapherrormsg(result);
  if (reason.find("no display") != std::string::npos) return reason;
  ADD_FAILURE() << "initgraph: " << reason;
  return reason;
}

TEST(WindowHost, FiguresShowScaledInTheWindowWhichGoesAwayOnClose) {
  if (const auto reason = openWindowScreen()) GTEST_SKIP() << *reason;
  ASSERT_TRUE(platform::windowShown());

  setcolor(HandleValue);
  rectangle(100, 100, 140, 120);
  setcolor(OutlineValue);
  line(0, 479, 639, 0);
  runPassesUntilShown(100, 100);
  EXPECT_EQ(windowMismatches(), "");

  // Only what changed is copied the second time: the rectangle erased by
  // drawing it again in XOR mode, a new line beside it.
  setwritemode(XOR_PUT);
  setcolor(HandleValue);
  rectangle(100, 100, 140, 120);
  setcolor(OutlineValue);
  line(300, 10, 310, 400);
  runPassesUntilShown(300, 10);
  runPassesUntilShown(100, 100);
  EXPECT_EQ(windowMismatches(), "");

  // The cursor follows the window's pointer on the picture, never in the
  // framebuffer: the arrow's black edge at the hot spot, white inside.
  mouseRequest(0);
  mouseRequest(1);
  const platform::WindowLayout layout = platform::windowLayout();
  const Rgb white{255, 255, 255};
  runPassesUntilShown(101, 101, white, layout.windowX(100), layout.windowY(100));
  runPassesUntilShown(201, 201, white, layout.windowX(200), layout.windowY(200));
  EXPECT_TRUE(sameColour(platform::windowPixel(layout.windowX(200), layout.windowY(200)), Rgb{0, 0, 0}));
  EXPECT_EQ(getpixel(201, 201), 0u);

  const Uint32 window = openWindowId();
  ASSERT_NE(window, 0u);
  closegraph();
  EXPECT_FALSE(platform::windowShown());
  EXPECT_EQ(SDL_GetWindowFromID(window), nullptr) << "the window is still there";
}

// Button events that a program puts into SDL's queue count as a user's do,
// though the host takes the real mouse's from the X server's own events.
TEST(WindowHost, ButtonEventsPutIntoSdlsQueueCount) {
  if (const auto reason = openWindowScreen()) GTEST_SKIP() << *reason;
  mouseRequest(0);
  for (const bool down : {true, false}) {
    SDL_Event button{};
    button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&button);
    int pass = 0;
    while (pass < PassLimit && (mouseRequest(3).bx == 1) != down) {
      // A motion each pass, so that no pass waits for input.
      SDL_Event motion{};
      motion.type = SDL_MOUSEMOTION;
      motion.motion.x = pass++ % 2;
      SDL_PushEvent(&motion);
      mouseRequest(6);
      kbhit();
    }
    EXPECT_EQ(mouseRequest(3).bx, down ? 1 : 0) << (down ? "pressed" : "released");
  }
  closegraph();
}

}  // namespace
