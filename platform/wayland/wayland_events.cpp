#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cmath>

#include "platform/host/ending_signals.h"
#include "platform/host/window_layout.h"
#include "platform/wayland/wayland_display.h"
#include "platform/wayland/wayland_host.h"
#include "platform/wayland/wayland_presenter.h"

namespace platform {
namespace {

int buttonOf(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return MouseDriver::Left;
    case BTN_RIGHT:
      return MouseDriver::Right;
    case BTN_MIDDLE:
      return MouseDriver::Middle;
    default:
      return -1;
  }
}

DesktopHost::HostKey hostKeyOf(const WaylandKeyPress& press) {
  if (press.unshifted == XKB_KEY_Print) return DesktopHost::HostKey::PrintScreen;
  if (press.unshifted == XKB_KEY_F1) return DesktopHost::HostKey::F1;
  if (press.unshifted == XKB_KEY_Return || press.symbol == XKB_KEY_KP_Enter)
    return DesktopHost::HostKey::Enter;
  return DesktopHost::HostKey::Other;
}

}  // namespace

bool WaylandHost::taking() const { return endingSignal() == 0 && !closeAsked_ && presenter_ != nullptr; }

void WaylandHost::seatCapabilities(std::uint32_t capabilities) {
  // The seat's version sends none of the pointer's later events.
  static const wl_pointer_listener pointerListener = [] {
    wl_pointer_listener listener{};
    listener.enter = pointerEnter;
    listener.leave = pointerLeave;
    listener.motion = pointerMotion;
    listener.button = pointerButton;
    listener.axis = pointerAxis;
    return listener;
  }();
  static constexpr wl_keyboard_listener KeyboardListener = {
      keyboardLayout, keyboardEnter, keyboardLeave, keyboardKey, keyboardModifiers, keyboardRepeat};
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(display_->seat());
    wl_pointer_add_listener(pointer_, &pointerListener, this);
  } else if (!pointer && pointer_ != nullptr) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(display_->seat());
    wl_keyboard_add_listener(keyboard_, &KeyboardListener, this);
  } else if (!keyboard && keyboard_ != nullptr) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
}

// The program draws its own cursor: the system's is hidden over the window.
void WaylandHost::pointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                               std::int32_t x, std::int32_t y) {
  auto* self = static_cast<WaylandHost*>(data);
  if (surface != self->surface_) return;
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  self->pointerIn_ = true;
  self->pointerX_ = wl_fixed_to_double(x);
  self->pointerY_ = wl_fixed_to_double(y);
  if (self->taking()) self->moveTo(self->pointerX_, self->pointerY_);
}

void WaylandHost::pointerLeave(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                               wl_surface* surface) {
  auto* self = static_cast<WaylandHost*>(data);
  if (surface != self->surface_) return;
  self->pointerIn_ = false;
  if (self->taking()) self->pointerLeft();
}

// The compositor holds the pointer in the window while a button is down, so
// a leave with one held means the hold was broken (a grab of the
// compositor's own): the buttons go as they do when the focus goes.
void WaylandHost::pointerLeft() {
  if (machine_.mouse.buttonsHeld() != 0) input_.releaseButtons();
}

void WaylandHost::pointerMotion(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::int32_t x,
                                std::int32_t y) {
  auto* self = static_cast<WaylandHost*>(data);
  if (self->pointerIn_ && self->taking()) self->moveTo(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void WaylandHost::pointerButton(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                                std::uint32_t /*time*/, std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<WaylandHost*>(data);
  if (self->taking()) self->handleButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}

void WaylandHost::pointerAxis(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
                              std::uint32_t /*axis*/, std::int32_t /*value*/) {}

// The press or release lands where it happened, after the motion there.
void WaylandHost::handleButton(std::uint32_t button, bool down) {
  const int which = buttonOf(button);
  if (which < 0) return;
  moveTo(pointerX_, pointerY_);
  input_.button(which, down);
}

// The compositor's pixels are the surface's; the screen lies in the
// buffer's device pixels.
void WaylandHost::moveTo(double surfaceX, double surfaceY) {
  pointerX_ = surfaceX;
  pointerY_ = surfaceY;
  if (width_ <= 0 || height_ <= 0) return;
  const int deviceWidth = presenter_->width();
  const int deviceHeight = presenter_->height();
  const WindowLayout where = WindowLayout::fit(deviceWidth, deviceHeight);
  const auto device = [](double at, int device, int logical) {
    return static_cast<int>(std::floor(at * device / logical));
  };
  input_.motion(where.screenX(device(surfaceX, deviceWidth, width_)),
                where.screenY(device(surfaceY, deviceHeight, height_)));
}

void WaylandHost::keyboardLayout(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format,
                                 std::int32_t file, std::uint32_t size) {
  static_cast<WaylandHost*>(data)->keys_.layout(format, file, size);
}

void WaylandHost::keyboardEnter(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                                wl_surface* /*surface*/, wl_array* /*keys*/) {}

// The buttons held go with the focus, as the window's do.
void WaylandHost::keyboardLeave(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                                wl_surface* /*surface*/) {
  auto* self = static_cast<WaylandHost*>(data);
  if (self->taking()) self->input_.releaseButtons();
}

// A key counts once a press: the compositor repeats none, and the program
// makes up no repeats of its own, which would make a held Esc quit.
void WaylandHost::keyboardKey(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                              std::uint32_t /*time*/, std::uint32_t key, std::uint32_t state) {
  auto* self = static_cast<WaylandHost*>(data);
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED && self->taking()) self->handleKey(self->keys_.press(key));
}

void WaylandHost::keyboardModifiers(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                                    std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                    std::uint32_t group) {
  static_cast<WaylandHost*>(data)->keys_.modifiers(depressed, latched, locked, group);
}

void WaylandHost::keyboardRepeat(void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/,
                                 std::int32_t /*delay*/) {}

void WaylandHost::handleKey(const WaylandKeyPress& press) {
  if (tookKey(hostKeyOf(press), press.held)) return;
  input_.bytes(waylandKeyBytes(press));
}

}  // namespace platform
