#include "platform/window/window_message.h"

#include <SDL.h>
#include <dlfcn.h>

namespace platform {

namespace {

using ShowMessageBox = decltype(&SDL_ShowSimpleMessageBox);

// Loaded once and kept: SDL may keep threads of its own after a message. In
// the SDL window's program this is the SDL already loaded.
ShowMessageBox messageBox() {
  static const ShowMessageBox show = [] {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    return sdl == nullptr ? nullptr
                          : reinterpret_cast<ShowMessageBox>(dlsym(sdl, "SDL_ShowSimpleMessageBox"));
  }();
  return show;
}

}  // namespace

// SDL opens a display of its own for the message, before or without
// SDL_Init, and fails at once when there is none.
bool showMessageWindow(MessageKind kind, const char* title, const std::string& text) {
  const ShowMessageBox show = messageBox();
  const Uint32 flags = kind == MessageKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  return show != nullptr && show(flags, title, text.c_str(), nullptr) == 0;
}

void showStartRefusal(const std::string& text) { showMessageWindow(MessageKind::Error, RefusalTitle, text); }

}  // namespace platform
