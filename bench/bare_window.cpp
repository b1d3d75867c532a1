#include <SDL.h>

#include <cstring>

// bare-window [--renderer]: the least an SDL program can do to show a
// 1280x960 black picture: a window, its surface in memory (as the window
// host has it) filled and updated once, then waiting for events. With
// --renderer it presents through SDL's accelerated renderer instead, the GL
// path the window host avoids.
int main(int argc, char** argv) {
  const bool renderer = argc > 1 && std::strcmp(argv[1], "--renderer") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare-window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
  if (window == nullptr) return 1;
  if (renderer) {
    SDL_Renderer* drawer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (drawer == nullptr) return 1;
    SDL_SetRenderDrawColor(drawer, 0, 0, 0, 255);
    SDL_RenderClear(drawer);
    SDL_RenderPresent(drawer);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
  }
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
  }
  SDL_Quit();
  return 0;
}
