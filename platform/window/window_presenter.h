#pragma once

#include <SDL_video.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/files/result.h"
#include "platform/host/screen_damage.h"
#include "platform/host/window_layout.h"
#include "platform/machine/mouse_driver.h"
#include "platform/raster/damage.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/pixel_converter.h"

namespace platform {

// Shows the screen in a window through its surface, scaled and letterboxed,
// the cursor on it: only the tiles that were drawn or that the cursor left or
// entered since the last present, and at most once a refresh.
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
  // Shows the screen's damage, with mouse's cursor on it, and clears it;
  // without a window surface, why not.
  // REQUIRES: screen.damage records.
  Result<void> present(Framebuffer& screen, const MouseDriver& mouse);

 private:
  const PixelConverter& converterFor(const SDL_Surface* surface, int scale);
  // REQUIRES: area is visible in the surface.
  void draw(SDL_Surface* surface, const WindowLayout& layout, const Framebuffer& screen,
            const MouseDriver& mouse, Area area);
  static Area visibleArea(const SDL_Surface* surface, const WindowLayout& layout, Area area);
  static void fillLetterbox(SDL_Surface* surface, const WindowLayout& layout);
  Clock::duration refreshInterval() const;

  SDL_Window* window_;
  bool whole_ = true;
  bool dirty_ = true;
  ScreenDamage damage_;
  std::optional<PixelConverter> converter_;
  std::vector<SDL_Rect> rects_;
  Clock::time_point lastPresent_{};
  Clock::duration interval_;
};

}  // namespace platform
