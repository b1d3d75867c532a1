/*
 * Turns key codes into symbols, characters and held modifiers through xkbcommon. layout() builds a
 * keymap and a fresh state from the compositor's file, modifiers() updates that state, and press()
 * only reads it. Until a layout has been read, modifier updates are dropped and presses come back
 * empty.
 */
#include "platform/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace platform {
namespace {

// evdev's codes are X's less 8.
constexpr std::uint32_t EvdevToXkb = 8;

}  // namespace

WaylandKeyboard::WaylandKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

WaylandKeyboard::~WaylandKeyboard() {
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

void WaylandKeyboard::layout(std::uint32_t format, int file, std::uint32_t size) {
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
  // A size of 0 makes mmap fail, so size - 1 below cannot wrap round.
  void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && context_ != nullptr
                   ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0)
                   : MAP_FAILED;
  close(file);
  if (text == MAP_FAILED) return;
  // size counts the text's closing null byte, which the parser is not given.
  keymap_ = xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text), size - 1,
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap_ != nullptr) state_ = xkb_state_new(keymap_);
}

void WaylandKeyboard::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                std::uint32_t group) {
  // The group goes in as the locked layout; the depressed and latched layouts stay 0.
  if (state_ != nullptr) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

bool WaylandKeyboard::active(const char* modifier) const {
  return xkb_state_mod_name_is_active(state_, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

WaylandKeyPress WaylandKeyboard::press(std::uint32_t key) const {
  WaylandKeyPress press;
  if (state_ == nullptr) return press;
  const xkb_keycode_t code = key + EvdevToXkb;
  press.symbol = xkb_state_key_get_one_sym(state_, code);
  const xkb_keysym_t* symbols = nullptr;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
  // Level 0 is the key without Shift: for Shift+A on a US layout, symbol is A and unshifted is a.
  // A key without symbols leaves unshifted at 0.
  if (xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &symbols) > 0) press.unshifted = symbols[0];
  press.held = {active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL), active(XKB_MOD_NAME_ALT)};
  press.character = xkb_state_key_get_utf32(state_, code);
  return press;
}

}  // namespace platform
