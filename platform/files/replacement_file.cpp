/*
 * Gathers what is written in a temporary file beside the path and renames it into place on
 * commit(). A step of write() or commit() that fails goes through fail(), which keeps the first
 * reason and discards the temporary file.
 */
#include "platform/files/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/files/temporary_file.h"

namespace platform {

// Members are initialised in the header's order: path_ and temporary_ must stand before file_,
// whose making reads the one and sets the other.
ReplacementFile::ReplacementFile(std::string path)
    : path_(std::move(path)), file_(makeTemporaryFile(folderOf(path_), 0666, temporary_)) {
  if (!file_.isOpen()) failure_ = systemFailure();
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::write(const void* data, std::size_t size) {
  if (!file_.isOpen()) return false;
  const Result<void> written = writeAll(file_.get(), {static_cast<const char*>(data), size});
  return written ? true : fail(written.failure());
}

bool ReplacementFile::commit() {
  if (!file_.isOpen()) return false;
  if (::fsync(file_.get()) != 0) return fail(systemFailure());
  if (const Result<void> closed = file_.close(); !closed) return fail(closed.failure());
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(systemFailure());
  // With the name gone, the destructor's discard() has nothing to unlink.
  temporary_.clear();
  return true;
}

bool ReplacementFile::fail(Failure failure) {
  if (failure_.reason.empty()) failure_ = std::move(failure);
  discard();
  return false;
}

void ReplacementFile::discard() {
  static_cast<void>(file_.close());
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, "").c_str());
}

}  // namespace platform
