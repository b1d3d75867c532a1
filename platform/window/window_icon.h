#pragma once

struct SDL_Window;

namespace platform {

// Gives the window the program's icon, the picture the desktop entry shows.
void setWindowIcon(SDL_Window* window);

}  // namespace platform
