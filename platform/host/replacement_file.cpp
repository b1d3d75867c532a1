/*
 * Writes a file's new content under a temporary name and renames it over the path on commit, so
 * the path shows either the old content or the new, never a part. The constructor opens the
 * temporary file, write adds to it and commit puts it in place. After a failure fd_ is negative,
 * so every later write returns false, and the first reason is kept.
 */
#include "platform/host/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace platform {
namespace {

// Tries of a fresh name before giving up on a folder full of them.
constexpr int NameTries = 16;

std::string folderOf(const std::string& path) {
  // "a/b.txt" gives "a/" and "b.txt" gives "": the temporary file lies beside the target, because
  // rename cannot cross file systems.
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
  for (int attempt = 0; attempt < NameTries && fd_ < 0; ++attempt) {
    temporary_ = uniqueName(folder);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already in use is worth another try.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    reason_ = std::strerror(errno);
    temporary_.clear();
  }
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (fd_ >= 0 && size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0 && errno != EINTR) return fail();
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  return fd_ >= 0;
}

bool ReplacementFile::commit() {
  if (fd_ < 0 || ::fsync(fd_) != 0) return fail();
  // Given up before close, so that discard cannot close it a second time.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) return fail();
  temporary_.clear();
  return true;
}

bool ReplacementFile::fail() {
  // Read before discard, whose calls may change errno.
  if (reason_.empty()) reason_ = std::strerror(errno);
  discard();
  return false;
}

void ReplacementFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, "").c_str());
}

}  // namespace platform
