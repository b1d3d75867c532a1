#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/files/result.h"

namespace platform {

// An open file's descriptor with one owner, closed once: by close(), or at
// the end.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes fd, which may be -1 (a failed open) and then holds nothing.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  bool isOpen() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Closes it now, for a caller that must know: a write the system held
  // back may fail only here. Done when it held nothing.
  Result<void> close();

 private:
  int fd_ = -1;
};

// Reads fd from where it stands to its end, or to limit bytes, whichever
// comes first; expected (a regular file's size) saves growing the text.
Result<std::string> readAll(int fd, std::size_t expected,
                            std::size_t limit = std::numeric_limits<std::size_t>::max());
// Writes all of text, however many writes the system takes for it.
Result<void> writeAll(int fd, std::string_view text);

}  // namespace platform
