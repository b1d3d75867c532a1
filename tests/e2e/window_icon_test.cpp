#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/files/png_file.h"
#include "tests/support/text_file.h"
#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

// The square of the replayed icon screen that the icon magnifies.
constexpr int IconSquare = 16;

// The desktop entry matches the window by its class, its ID, and the window
// carries the same icon as the entry: the icon script's picture, magnified.
TEST_F(WindowTestOnX, WindowHasTheDesktopEntrysClassAndTheReplayedIcon) {
  const std::string id = DESKTOP_ID;
  EXPECT_EQ(x->windowClass(window->window()), id + "," + id);
  EXPECT_NE(fileText(DESKTOP_ENTRY).find("\nStartupWMClass=" + id + "\n"), std::string::npos)
      << "the entry's StartupWMClass";

  // The icon is set just after the window appears, so it may come a moment later.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::optional<WindowImage> icon = x->icon(window->window());
  while (!icon && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    icon = x->icon(window->window());
  }
  ASSERT_TRUE(icon) << "no _NET_WM_ICON";
  ASSERT_EQ(icon->width, icon->height);
  ASSERT_GE(icon->width, IconSquare);
  auto screen = std::make_unique<platform::Framebuffer>();
  ASSERT_TRUE(platform::loadPng(ICON_SCREEN, *screen));
  int differing = 0;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < icon->height; ++y) {
    for (int x = 0; x < icon->width; ++x) {
      const std::uint8_t value = screen->at(x * IconSquare / icon->width, y * IconSquare / icon->height);
      const std::uint32_t expected = 0xFF000000U | egaRgb(value);
      differing += icon->at(x, y) != expected;
      colours.insert(expected);
    }
  }
  EXPECT_EQ(differing, 0) << "of " << icon->width << "x" << icon->height << " icon pixels";
  EXPECT_GE(colours.size(), 3U) << "the icon square shows the background, an element and its handles";
}

}  // namespace
}  // namespace e2e
