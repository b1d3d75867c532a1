#include "platform/host/stream_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

StreamFile::~StreamFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool StreamFile::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (!failed_ && size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0 && errno != EINTR) return fail();
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  return !failed_;
}

bool StreamFile::commit() {
  if (failed_) return false;
  if (owned_ && ::close(std::exchange(fd_, -1)) != 0) return fail();
  return true;
}

bool StreamFile::fail() {
  if (!failed_) reason_ = std::strerror(errno);
  failed_ = true;
  return false;
}

}  // namespace platform
