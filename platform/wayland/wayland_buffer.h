#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files/result.h"
#include "platform/raster/damage.h"
#include "platform/raster/screen.h"

struct wl_buffer;
struct wl_shm;

namespace platform {

// A picture of the window in memory shared with the compositor, one 32-bit
// pixel (XRGB) a device pixel; busy from its commit until the compositor
// releases it. It keeps what it still lacks of what later pictures showed,
// and which screen rows it has never shown anything but black in: its memory
// starts as zeros, black, and a page never written costs none.
class WaylandBuffer final {
 public:
  // A buffer of width by height device pixels, or why none could be made.
  static Result<std::unique_ptr<WaylandBuffer>> make(wl_shm* shm, int width, int height);
  WaylandBuffer(const WaylandBuffer&) = delete;
  WaylandBuffer& operator=(const WaylandBuffer&) = delete;
  ~WaylandBuffer();

  wl_buffer* buffer() const { return buffer_; }
  std::uint8_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::ptrdiff_t pitch() const { return std::ptrdiff_t{width_} * 4; }
  bool busy() const { return busy_; }
  void committed() { busy_ = true; }

  // The screen's areas it shows older pictures of; all of it when whole.
  bool whole() const { return whole_; }
  const std::vector<Area>& behind() const { return behind_; }
  void missed(const std::vector<Area>& areas);
  void caughtUp();
  bool blank(int row) const { return blank_[static_cast<std::size_t>(row)]; }
  void written(int row) { blank_[static_cast<std::size_t>(row)] = false; }

 private:
  WaylandBuffer() = default;
  static void released(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  std::uint8_t* pixels_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool busy_ = false;
  bool whole_ = true;
  std::vector<Area> behind_;
  std::vector<bool> blank_ = std::vector<bool>(ScreenHeight, true);
};

}  // namespace platform
