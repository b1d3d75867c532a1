/*
 * Tells whether a window runs on X and turns raw X button events into SDL's button events.
 */
#include "platform/window/window_x_buttons.h"

// Xlib's names stay in this file.
#include <SDL_syswm.h>

namespace platform {

bool onX(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the caller's version from info, so it must be set before the call.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

std::optional<SDL_MouseButtonEvent> xButtonEvent(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& event = message.msg.x11.event;
  if (event.type != ButtonPress && event.type != ButtonRelease) return std::nullopt;
  const XButtonEvent& x = event.xbutton;
  if (x.button < Button1 || x.button > Button3) return std::nullopt;
  // Fields not set below, such as the timestamp, window ID and click count, stay zero.
  SDL_MouseButtonEvent button{};
  button.type = event.type == ButtonPress ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  button.button = static_cast<Uint8>(x.button);
  button.state = event.type == ButtonPress ? SDL_PRESSED : SDL_RELEASED;
  button.x = x.x;
  button.y = x.y;
  return button;
}

}  // namespace platform
