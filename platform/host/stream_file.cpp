/*
 * Passes bytes straight to a descriptor; once a write or commit has failed, later calls return
 * false without trying again.
 */
#include "platform/host/stream_file.h"

namespace platform {

bool StreamFile::write(const void* data, std::size_t size) {
  if (failed_) return false;
  const Result<void> written = writeAll(fd_, {static_cast<const char*>(data), size});
  return written ? true : fail(written.reason());
}

bool StreamFile::commit() {
  if (failed_) return false;
  const Result<void> closed = owned_.close();
  return closed ? true : fail(closed.reason());
}

bool StreamFile::fail(const std::string& reason) {
  // The first reason is kept; a later failure does not replace it.
  if (!failed_) reason_ = reason;
  failed_ = true;
  return false;
}

}  // namespace platform
