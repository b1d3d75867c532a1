/*
 * Sets up a headless screen with a mouse for pixel tests, and builds the input steps that drive
 * it. The fixture's constructors all end in the one that installs the host, and its accessors read
 * that same host. The step builders start from a default step and fill in just the fields their
 * kind uses.
 */
#include "tests/support/screen_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

platform::InputStep step(platform::InputStep::Kind kind) {
  platform::InputStep step;
  step.kind = kind;
  return step;
}

platform::InputStep buttonStep(platform::InputStep::Kind kind, int button) {
  platform::InputStep made = step(kind);
  made.button = button;
  return made;
}

}  // namespace

ScreenFixture::ScreenFixture() : ScreenFixture(platform::HeadlessOptions{}) {}

// The screen is made after the mouse, and the mouse is reset only once
// graphics mode is on, as at start-up.
ScreenFixture::ScreenFixture(platform::HeadlessOptions options)
    : host(platform::useHeadlessHost(std::move(options))), screen(&mouse) {
  mouse.reset();
  mouse.show();
}

// The body runs before the members are destroyed, so the screen still exists here; it then goes
// before the mouse it points to.
ScreenFixture::~ScreenFixture() {
  mouse.hide();
  mouse.reset();
}

std::uint8_t ScreenFixture::pixel(int x, int y) const {
  return platform::Framebuffer::onScreen(x, y) ? framebuffer().at(x, y) : 0;
}

const platform::Framebuffer& ScreenFixture::framebuffer() const { return host.framebuffer(); }

platform::Framebuffer ScreenFixture::picture() const { return host.picture(); }

void sendOutputToStandardError() {
  // Flushed first, or text still buffered for the old output would come out on standard error.
  std::fflush(stdout);
  // Lasts for the rest of the process: the old descriptor is closed and not kept.
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

void useHostWithoutDisplay() {
  sendOutputToStandardError();
  platform::HeadlessOptions options;
  options.display = false;
  platform::useHeadlessHost(std::move(options));
}

platform::InputStep moveStep(int x, int y) {
  platform::InputStep made = step(platform::InputStep::Kind::Move);
  made.x = x;
  made.y = y;
  return made;
}

platform::InputStep pressStep(int button) { return buttonStep(platform::InputStep::Kind::Press, button); }

platform::InputStep releaseStep(int button) { return buttonStep(platform::InputStep::Kind::Release, button); }

platform::InputStep bytesStep(std::initializer_list<std::uint8_t> bytes) {
  platform::InputStep made = step(platform::InputStep::Kind::Bytes);
  made.bytes = bytes;
  return made;
}
