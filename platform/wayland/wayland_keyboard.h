#pragma once

#include <cstdint>

#include "platform/wayland/wayland_keys.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform {

// The keyboard's layout as the compositor sends it, and the state of its
// modifiers and locks, read through xkbcommon.
class WaylandKeyboard final {
 public:
  WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;
  ~WaylandKeyboard();

  // The layout sent as a file, which is closed here; a layout that cannot be
  // read leaves the keys without meaning until the next.
  void layout(std::uint32_t format, int file, std::uint32_t size);
  void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  // The press of the key of that evdev code; nothing without a layout.
  WaylandKeyPress press(std::uint32_t key) const;

 private:
  bool active(const char* modifier) const;

  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

}  // namespace platform
