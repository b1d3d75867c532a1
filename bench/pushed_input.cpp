/*
 * Builds SDL events by hand and queues them; each starts zeroed, so fields not set here, such as a
 * motion's xrel, are 0 for the reader.
 */
#include "bench/pushed_input.h"

#include <thread>

void pushMotion(int windowX, int windowY) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = windowX;
  event.motion.y = windowY;
  SDL_PushEvent(&event);
}

void pushButton(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  SDL_PushEvent(&event);
}

void pushEscape() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_ESCAPE;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&event);
}

// The session's drag began without the driver: a press and a release end it.
void pushSessionEnd(std::chrono::milliseconds spacing) {
  // The sleep before the first event keeps it apart from the caller's last one; with a spacing of
  // 25 ms the four events take at least 100 ms.
  std::this_thread::sleep_for(spacing);
  pushButton(SDL_MOUSEBUTTONDOWN);
  std::this_thread::sleep_for(spacing);
  pushButton(SDL_MOUSEBUTTONUP);
  std::this_thread::sleep_for(spacing);
  pushEscape();
  std::this_thread::sleep_for(spacing);
  pushEscape();
}
