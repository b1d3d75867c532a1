#pragma once

#include <SDL_events.h>

#include <optional>

struct SDL_SysWMmsg;

namespace platform {

// On X the host takes the mouse buttons from the server's own events: SDL
// believes a button held whose release it missed and then swallows the
// button's next press. True when the window is on X.
bool onX(SDL_Window* window);
// The press or release of button 1, 2 or 3 that an X event carries, as SDL
// would report it (SDL numbers those buttons as X does).
std::optional<SDL_MouseButtonEvent> xButtonEvent(const SDL_SysWMmsg& message);

}  // namespace platform
