#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/files/result.h"
#include "platform/host/screen_damage.h"
#include "platform/host/window_layout.h"
#include "platform/machine/mouse_driver.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/pixel_converter.h"
#include "platform/wayland/wayland_buffer.h"

struct wl_shm;
struct wl_surface;
struct wl_callback;

namespace platform {

// Shows the screen on a Wayland surface, scaled by whole device pixels and
// letterboxed on black, the cursor on it: only the tiles that were drawn or
// that the cursor left or entered, written into one of two shared buffers
// and told to the compositor as the buffer's damage, at most once a frame
// the compositor shows.
class WaylandPresenter final {
 public:
  // shm, surface: not owned; they outlive the presenter.
  WaylandPresenter(wl_shm* shm, wl_surface* surface);
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;
  ~WaylandPresenter();

  void changed() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // The surface's buffers are to be width by height device pixels now;
  // the next present shows everything.
  void resize(int width, int height);
  // The surface's scale or size changes with the next commit: the next
  // present shows everything, into buffers of the same size.
  void redraw() {
    whole_ = true;
    dirty_ = true;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // The surface lost its picture (it was shown anew): the next present
  // shows everything, at once.
  void showAnew();
  // The compositor has shown the last picture: the next may go.
  bool ready() const { return frame_ == nullptr; }
  // Shows the screen's damage, with mouse's cursor on it, and clears it;
  // when both buffers are still the compositor's, shows nothing yet.
  // Commits the surface. REQUIRES: ready(); screen.damage records.
  Result<void> present(Framebuffer& screen, const MouseDriver& mouse);

 private:
  // A buffer the compositor has done with, made when there are fewer than
  // two; null when none is free.
  Result<WaylandBuffer*> freeBuffer();
  void draw(WaylandBuffer& target, const WindowLayout& layout, const Framebuffer& screen,
            const MouseDriver& mouse, Area area);
  Area visibleArea(const WindowLayout& layout, Area area) const;
  static void frameDone(void* data, wl_callback* callback, std::uint32_t time);

  wl_shm* shm_;
  wl_surface* surface_;
  wl_callback* frame_ = nullptr;
  int width_ = ScreenWidth;
  int height_ = ScreenHeight;
  bool whole_ = true;
  bool buffersNever_ = true;  // sized yet
  bool dirty_ = true;
  ScreenDamage damage_;
  std::array<std::unique_ptr<WaylandBuffer>, 2> buffers_;
  std::optional<PixelConverter> converter_;
};

}  // namespace platform
