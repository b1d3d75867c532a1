#include "platform/window/window_message.h"

#include <SDL.h>

namespace platform {

// SDL opens a display of its own for the message, before or without
// SDL_Init, and fails at once when there is none.
void showStartRefusal(const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, RefusalTitle, text.c_str(), nullptr);
}

}  // namespace platform
