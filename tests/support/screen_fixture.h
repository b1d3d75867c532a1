#pragma once

#include <cstdint>
#include <initializer_list>

#include "devices/graphics_screen.h"
#include "devices/ms_mouse.h"
#include "platform/host/headless_host.h"
#include "platform/raster/framebuffer.h"
#include "platform/session/input_script.h"

// The real display and mouse on a fresh headless host, for tests that read
// pixels: the mouse is reset and its cursor shown, as the poller does.
class ScreenFixture {
 public:
  ScreenFixture();
  // REQUIRES: options.display, or the program ends as without a display.
  explicit ScreenFixture(platform::HeadlessOptions options);
  ScreenFixture(const ScreenFixture&) = delete;
  ScreenFixture& operator=(const ScreenFixture&) = delete;
  // Hides the cursor and resets the mouse before graphics mode is left.
  ~ScreenFixture();

  // The stored value at (x, y), without the cursor; 0 off the screen.
  std::uint8_t pixel(int x, int y) const;
  const platform::Framebuffer& framebuffer() const;
  // What the window would show: the framebuffer with the cursor on it.
  platform::Framebuffer picture() const;

  platform::HeadlessHost& host;
  MSMouse mouse;
  GraphicsScreen screen;
};

// For a death test of graphics start-up: a headless host without a display,
// and standard output sent to standard error, which the death test reads.
void useHostWithoutDisplay();
void sendOutputToStandardError();

// Input steps for HeadlessHost::apply and for scripts built in a test.
// Buttons: platform::MouseDriver::Left, Right, Middle.
platform::InputStep moveStep(int x, int y);
platform::InputStep pressStep(int button);
platform::InputStep releaseStep(int button);
platform::InputStep bytesStep(std::initializer_list<std::uint8_t> bytes);
