#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct wl_array;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace platform {

class WaylandDisplay;

// The window made with xdg-shell alone, which needs no frame of the
// program's own where the compositor draws one (xdg-decoration) or shows the
// window full screen (a kiosk): libdecor, whose title bar costs megabytes,
// is only for the others.
class WaylandShellWindow final {
 public:
  // Its size in the compositor's pixels (0: the program's choice), whether
  // it is full screen, and whether it fills a place the compositor chose
  // (full screen, maximized, tiled).
  struct Configure {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool fitted = false;
  };
  using Configured = std::function<void(const Configure&)>;

  // Asked for full screen from the start when fullScreen.
  WaylandShellWindow(const WaylandDisplay& display, wl_surface* surface, const std::string& appId,
                     bool fullScreen, Configured configured, std::function<void()> closed);
  WaylandShellWindow(const WaylandShellWindow&) = delete;
  WaylandShellWindow& operator=(const WaylandShellWindow&) = delete;
  ~WaylandShellWindow();

  bool configured() const { return configured_; }
  // Once configured: the window shows as it should without a frame of the
  // program's own.
  bool needsNoFrame() const { return serverFrame_ || fullScreen_; }
  bool compositorFrames() const { return serverFrame_; }
  void title(const std::string& text);
  void fullScreen(bool on);

 private:
  static void toplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                                wl_array* states);
  static void toplevelClose(void* data, xdg_toplevel* toplevel);
  static void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void decorationConfigure(void* data, zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode);

  xdg_surface* surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  Configured onConfigure_;
  std::function<void()> closed_;
  Configure pending_;
  bool configured_ = false;
  bool serverFrame_ = false;
  bool fullScreen_ = false;
};

}  // namespace platform
