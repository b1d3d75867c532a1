/*
 * Makes a picture in memory shared with the compositor and tracks when the compositor is done with
 * it and which areas are out of date. make goes from memory file to mapping to pool to buffer, and
 * keeps only the mapping and the buffer for the destructor to free. The release event clears
 * busy_.
 */
#include "platform/wayland/wayland_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <string>

#include "platform/host/desktop_host.h"

namespace platform {
namespace {

// Past this many areas behind, the whole picture is drawn again: cheaper
// than keeping count of them.
constexpr std::size_t MostBehind = 64;

// A file of size bytes that only the compositor and the program share.
Result<int> sharedFile(std::size_t size) {
  const int file = memfd_create("diagram-picture", MFD_CLOEXEC);
  if (file < 0) return systemFailure();
  // Gives the empty file its length; the new bytes read as zeros, which blank_ counts on.
  if (ftruncate(file, static_cast<off_t>(size)) != 0) {
    // Taken before close, which may change errno.
    const Failure failure = systemFailure();
    close(file);
    return failure;
  }
  return file;
}

}  // namespace

Result<std::unique_ptr<WaylandBuffer>> WaylandBuffer::make(wl_shm* shm, int width, int height) {
  std::unique_ptr<WaylandBuffer> made(new WaylandBuffer);
  made->width_ = width;
  made->height_ = height;
  made->size_ = static_cast<std::size_t>(made->pitch()) * static_cast<std::size_t>(height);
  const std::string pixels = "one of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
  if (Result<void> room = roomForPictureFile(made->size_, pixels); !room) return room.failure();
  Result<int> file = sharedFile(made->size_);
  if (!file) return file.failure();
  void* mapped = mmap(nullptr, made->size_, PROT_READ | PROT_WRITE, MAP_SHARED, *file, 0);
  if (mapped == MAP_FAILED) {
    const Failure failure = systemFailure();
    close(*file);
    return failure;
  }
  made->pixels_ = static_cast<std::uint8_t*>(mapped);
  wl_shm_pool* pool = wl_shm_create_pool(shm, *file, static_cast<std::int32_t>(made->size_));
  made->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(made->pitch()),
                                            WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the memory; the compositor has the file by now.
  wl_shm_pool_destroy(pool);
  close(*file);
  static constexpr wl_buffer_listener Listener = {released};
  // The listener keeps this address, which stays good when the unique_ptr is handed on, as the
  // object itself does not move.
  wl_buffer_add_listener(made->buffer_, &Listener, made.get());
  return made;
}

// Either is null when make failed before reaching it. The mapping outlasts its closed file, so
// munmap is still due.
WaylandBuffer::~WaylandBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, size_);
}

void WaylandBuffer::released(void* data, wl_buffer* /*buffer*/) {
  static_cast<WaylandBuffer*>(data)->busy_ = false;
}

void WaylandBuffer::missed(const std::vector<Area>& areas) {
  if (whole_) return;
  behind_.insert(behind_.end(), areas.begin(), areas.end());
  // With 60 areas behind, 5 more make 65: the list is dropped and whole_ stands for it until
  // caughtUp.
  if (behind_.size() > MostBehind) {
    whole_ = true;
    behind_.clear();
  }
}

void WaylandBuffer::caughtUp() {
  whole_ = false;
  behind_.clear();
}

}  // namespace platform
