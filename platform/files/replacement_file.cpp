#include "platform/files/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace platform {
namespace {

// Tries of a fresh name before giving up on a folder full of them.
constexpr int NameTries = 16;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string uniqueName(const std::string& folder) {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, ".replacing-%08x%08x.tmp", random(), random());
  return folder + name;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)) {
  const std::string folder = folderOf(path_);
  for (int attempt = 0; attempt < NameTries && !file_.isOpen(); ++attempt) {
    temporary_ = uniqueName(folder);
    file_ = FileDescriptor(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file_.isOpen() && errno != EEXIST) break;
  }
  if (!file_.isOpen()) {
    failure_ = systemFailure();
    temporary_.clear();
  }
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
