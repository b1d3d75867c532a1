#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/result.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace platform {

// One of the compositor's outputs: its scale and its mode's size, in device
// pixels, and its size in the compositor's (logical) pixels where the
// compositor tells it (xdg-output): one that scales by a fraction says a
// whole scale above it here, so the mode over the scale falls short.
struct WaylandOutput {
  wl_output* output = nullptr;
  zxdg_output_v1* described = nullptr;
  std::uint32_t name = 0;
  int scale = 1;
  int width = 0;
  int height = 0;
  int logicalWidth = 0;  // 0 by 0 untold
  int logicalHeight = 0;
};

// The connection to the compositor and the globals the host uses: the
// compositor, shared memory, the first seat, the outputs, and the viewporter,
// fractional scales and the outputs' logical sizes where the compositor
// offers them.
class WaylandDisplay final {
 public:
  // Connected to the compositor WAYLAND_DISPLAY names, or why not: a
  // compositor without what the window needs is refused here.
  static Result<std::unique_ptr<WaylandDisplay>> connect();
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;
  ~WaylandDisplay();

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  wl_seat* seat() const { return seat_; }
  // Called with the seat's capabilities (a pointer, a keyboard) now and
  // whenever they change.
  void onSeatCapabilities(std::function<void(std::uint32_t)> call);
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScale() const { return fractionalScale_; }
  xdg_wm_base* shell() const { return shell_; }
  // Null where the compositor draws no frames around windows.
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  const std::vector<std::unique_ptr<WaylandOutput>>& outputs() const { return outputs_; }
  // REQUIRES: output is one of outputs(); null otherwise.
  const WaylandOutput* outputOf(const wl_output* output) const;
  // The bytes of the largest picture an output could ask for.
  std::uint64_t largestPicture() const;
  // The largest scale of an output, 1 without any.
  int largestScale() const;

  // Every event the compositor has sent so far handled; false once the
  // connection is lost.
  bool roundTrip();
  // Sends the requests made, then handles the events that come within
  // timeout milliseconds (negative: as long as it takes), or until
  // WaylandWake ends the wait. True when it ended before the timeout.
  bool wait(int timeoutMilliseconds);
  // The compositor went away or refused a request.
  bool lost() const;
  // Why, in words.
  std::string lostReason() const;

 private:
  WaylandDisplay() = default;
  Result<void> bindGlobals();

  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemoved(void* data, wl_registry* registry, std::uint32_t name);
  static void seatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void seatName(void* data, wl_seat* seat, const char* name);
  void describe(WaylandOutput& output);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  std::uint32_t capabilities_ = 0;
  std::function<void(std::uint32_t)> onCapabilities_;
  xdg_wm_base* shell_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  zxdg_output_manager_v1* outputManager_ = nullptr;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
};

}  // namespace platform
