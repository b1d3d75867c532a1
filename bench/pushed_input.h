#pragma once

#include <SDL_events.h>

#include <chrono>

// Input put straight into SDL's queue from a bench's own thread, as the
// window host takes it from the display server.
void pushMotion(int windowX, int windowY);
void pushButton(Uint32 type);  // SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP, the left button
void pushEscape();
// Ends a BenchSession's drag, puts the selection tool away and leaves the
// program, one event each spacing.
void pushSessionEnd(std::chrono::milliseconds spacing);
