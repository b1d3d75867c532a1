/*
 * Gives a surface its xdg-shell window and hands the compositor's requests to the two callbacks
 * passed in. The constructor sets up the roles and commits once without a picture, which brings
 * the first configure. toplevelConfigure() only gathers size and states in pending_;
 * surfaceConfigure() then acknowledges them and passes them on.
 */
#include "platform/wayland/wayland_shell_window.h"

#include <wayland-client.h>
#include <xdg-decoration-unstable-v1.h>
#include <xdg-shell.h>

#include <utility>

#include "platform/raster/framebuffer.h"
#include "platform/wayland/wayland_display.h"

namespace platform {

WaylandShellWindow::WaylandShellWindow(const WaylandDisplay& display, wl_surface* surface,
                                       const std::string& appId, bool fullScreen, Configured configured,
                                       std::function<void()> closed)
    : onConfigure_(std::move(configured)), closed_(std::move(closed)) {
  static constexpr xdg_surface_listener SurfaceListener = {surfaceConfigure};
  // Version 1 of the shell sends neither bounds nor capabilities.
  static const xdg_toplevel_listener toplevelListener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = toplevelConfigure;
    listener.close = toplevelClose;
    return listener;
  }();
  surface_ = xdg_wm_base_get_xdg_surface(display.shell(), surface);
  // The listeners keep this pointer, so the object must stay at its address while the window
  // lives.
  xdg_surface_add_listener(surface_, &SurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(surface_);
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_app_id(toplevel_, appId.c_str());
  xdg_toplevel_set_min_size(toplevel_, ScreenWidth, ScreenHeight);
  // A null output leaves the choice of screen to the compositor.
  if (fullScreen) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  if (display.decorations() != nullptr) {
    static constexpr zxdg_toplevel_decoration_v1_listener DecorationListener = {decorationConfigure};
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(display.decorations(), toplevel_);
    zxdg_toplevel_decoration_v1_add_listener(decoration_, &DecorationListener, this);
    // This is only a wish; the mode the compositor settles on arrives in decorationConfigure().
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  // The first configure answers this commit, made without a picture.
  wl_surface_commit(surface);
}

WaylandShellWindow::~WaylandShellWindow() {
  // The protocol wants this order: the decoration goes before its toplevel, and the toplevel
  // before its xdg_surface.
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(surface_);
}

void WaylandShellWindow::title(const std::string& text) { xdg_toplevel_set_title(toplevel_, text.c_str()); }

// fullScreen_ is not touched here, as the compositor may decline; it changes with the next
// configure.
void WaylandShellWindow::fullScreen(bool on) {
  if (on) {
    xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  } else {
    xdg_toplevel_unset_fullscreen(toplevel_);
  }
}

void WaylandShellWindow::toplevelConfigure(void* data, xdg_toplevel* /*toplevel*/, std::int32_t width,
                                           std::int32_t height, wl_array* states) {
  auto* self = static_cast<WaylandShellWindow*>(data);
  // Starting afresh drops the states of the last configure. A width or height of 0 means the
  // program may choose, and is passed on as it is.
  self->pending_ = Configure{width, height, false, false};
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  // The array's size is in bytes: 8 bytes hold two states. Full screen sets both flags, maximized
  // only fitted.
  for (std::size_t i = 0; i < states->size / sizeof *state; ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) self->pending_.fullScreen = true;
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN || state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED)
      self->pending_.fitted = true;
  }
}

void WaylandShellWindow::toplevelClose(void* data, xdg_toplevel* /*toplevel*/) {
  // A close is a request: nothing is destroyed here, and the owner decides what follows.
  static_cast<WaylandShellWindow*>(data)->closed_();
}

// The configure is whole: taken, then answered.
void WaylandShellWindow::surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<WaylandShellWindow*>(data);
  // Acknowledged before the callback runs, so that a commit made inside it already answers this
  // configure. The fields are set first too, so the callback finds them current.
  xdg_surface_ack_configure(surface, serial);
  self->configured_ = true;
  self->fullScreen_ = self->pending_.fullScreen;
  self->onConfigure_(self->pending_);
}

void WaylandShellWindow::decorationConfigure(void* data, zxdg_toplevel_decoration_v1* /*decoration*/,
                                             std::uint32_t mode) {
  static_cast<WaylandShellWindow*>(data)->serverFrame_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

}  // namespace platform
