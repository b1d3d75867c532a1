/*
 * Passes each write straight on to the descriptor until one fails; the first failure is kept, and
 * from then on write() and commit() return false untried.
 */
#include "platform/files/stream_file.h"

namespace platform {

bool StreamFile::write(const void* data, std::size_t size) {
  if (failed_) return false;
  const Result<void> written = writeAll(fd_, {static_cast<const char*>(data), size});
  return written ? true : fail(written.failure());
}

bool StreamFile::commit() {
  if (failed_) return false;
  const Result<void> closed = owned_.close();
  return closed ? true : fail(closed.failure());
}

bool StreamFile::fail(Failure failure) {
  if (!failed_) failure_ = std::move(failure);
  failed_ = true;
  return false;
}

}  // namespace platform
