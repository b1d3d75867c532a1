/*
 * Owns a POSIX descriptor through moves and closing, and moves whole texts through a raw one. A
 * moved-from or closed owner holds -1, which makes a later close or destruction do nothing. The
 * two transfer functions only borrow their descriptor, and loop because the system may move fewer
 * bytes than asked.
 */
#include "platform/files/file_descriptor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

// Where the text outgrows what was expected, it grows from here.
constexpr std::size_t FirstGrowth = 64 * 1024;

}  // namespace

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    static_cast<void>(close());
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { static_cast<void>(close()); }

Result<void> FileDescriptor::close() {
  // The member is cleared before the result is known, so a failed close is not tried again on a
  // number the system may have given to another file.
  if (fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0) return {};
  return systemFailure();
}

Result<std::string> readAll(int fd, std::size_t expected, std::size_t limit) {
  // One byte more than expected, so that the end is seen without growing.
  std::string text(std::min(expected, limit - 1) + 1, '\0');
  std::size_t used = 0;
  while (used < limit) {
    // With 10 bytes expected the text starts at 11, then grows to 65536 and 131072, as far as
    // limit allows.
    if (used == text.size()) text.resize(std::min(std::max(2 * text.size(), FirstGrowth), limit));
    const ssize_t count = ::read(fd, text.data() + used, text.size() - used);
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return systemFailure();
    used += static_cast<std::size_t>(count);
  }
  text.resize(used);
  return text;
}

Result<void> writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return systemFailure();
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace platform
