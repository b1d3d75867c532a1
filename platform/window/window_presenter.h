#pragma once

#include <SDL_video.h>

#include <chrono>

#include "platform/raster/framebuffer.h"
#include "platform/window/window_layout.h"

namespace platform {

// Shows pictures in a window through its surface, scaled and letterboxed,
// copying only what changed since the last one, and at most once a refresh.
class WindowPresenter final {
 public:
  using Clock = std::chrono::steady_clock;

  // window: not owned; it outlives the presenter.
  explicit WindowPresenter(SDL_Window* window);
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void changed() { dirty_ = true; }
  // The window's surface was resized, moved or lost its contents.
  void invalidate();
  bool dirty() const { return dirty_; }
  // How long a present must still wait for the next refresh; zero when due.
  Clock::duration untilDue() const;
  void present(const Framebuffer& picture);

 private:
  struct Region {
    int left, top, right, bottom;  // screen pixels, right and bottom excluded
    bool empty() const { return left >= right || top >= bottom; }
  };

  Region changedRegion(const Framebuffer& picture) const;
  // REQUIRES: region is visible in the surface.
  static void draw(SDL_Surface* surface, const WindowLayout& layout, const Framebuffer& picture,
                   Region region);
  static Region visibleRegion(const SDL_Surface* surface, const WindowLayout& layout, Region region);
  Clock::duration refreshInterval() const;

  SDL_Window* window_;
  Framebuffer shown_;
  bool whole_ = true;
  bool dirty_ = true;
  Clock::time_point lastPresent_{};
  Clock::duration interval_;
};

}  // namespace platform
