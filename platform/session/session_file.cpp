#include "platform/session/session_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

std::string systemReason() { return std::strerror(errno); }

}  // namespace

std::unique_ptr<SessionFile> SessionFile::open(const std::string& path, SessionText& read) {
  constexpr int Flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC;
  FileDescriptor descriptor(::open(path.c_str(), Flags | O_EXCL, 0600));
  const bool created = descriptor.isOpen();
  if (!created && errno == EEXIST) descriptor = FileDescriptor(::open(path.c_str(), Flags, 0600));
  if (!descriptor.isOpen()) throw SessionError(path + ": cannot open it: " + systemReason());
  std::unique_ptr<SessionFile> file(new SessionFile(path, std::move(descriptor)));
  file->created_ = created;
  const int fd = file->descriptor_.get();
  struct stat status {};
  if (fstat(fd, &status) != 0) throw SessionError(path + ": cannot open it: " + systemReason());
  if (!S_ISREG(status.st_mode)) throw SessionError(path + ": not a regular file");
  if (static_cast<std::size_t>(status.st_size) > MaxScriptBytes) throw sessionTooLong(path);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw SessionError(path + ": in use: another program holds its lock");
    throw SessionError(path + ": cannot lock it: " + systemReason());
  }
  const Result<std::string> text = readAll(fd, static_cast<std::size_t>(status.st_size));
  if (!text) throw SessionError(path + ": cannot read it: " + text.reason());
  file->size_ = text->size();
  // Everything is checked before anything is appended, so that a file that
  // is refused stays as it was.
  read = readSession(*text, path);
  if (const Result<void> written = file->append(read.repair); !written) {
    throw SessionError(path + ": cannot write it: " + written.reason());
  }
  return file;
}

void SessionFile::withdraw() {
  struct stat named {};
  struct stat held {};
  if (!created_ || ::stat(path_.c_str(), &named) != 0 || ::fstat(descriptor_.get(), &held) != 0) return;
  if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) ::unlink(path_.c_str());
  created_ = false;
}

Result<void> SessionFile::write(std::string_view text) {
  Result<void> written = stillNamed();
  if (written) written = writeAll(descriptor_.get(), text);
  if (written) size_ += text.size();
  return written;
}

// Another program may have deleted the file or put another in its place (a
// text editor's or a sync tool's save): appending to the file held open
// would then keep nothing that anyone can reach.
Result<void> SessionFile::stillNamed() {
  struct stat held {};
  struct stat named {};
  if (fstat(descriptor_.get(), &held) != 0) return systemFailure();
  if (stat(path_.c_str(), &named) == 0) {
    if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) return {};
    return Failure{"another file took its place, which is left as it is"};
  }
  if (errno != ENOENT) return systemFailure();
  return writeAgain();
}

// The file was deleted: a new one takes its place, locked, with all the old
// one held, unless another program made one there first.
Result<void> SessionFile::writeAgain() {
  std::string held(size_, '\0');
  if (pread(descriptor_.get(), held.data(), held.size(), 0) != static_cast<ssize_t>(held.size())) {
    return Failure{"deleted, and what it held cannot be read back: " + systemReason()};
  }
  FileDescriptor again(::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!again.isOpen()) return Failure{"deleted, and it cannot be made again: " + systemReason()};
  const Result<void> written =
      flock(again.get(), LOCK_EX | LOCK_NB) == 0 ? writeAll(again.get(), held) : systemFailure();
  if (!written) return Failure{"deleted, and it cannot be written again: " + written.reason()};
  descriptor_ = std::move(again);
  notice_ = path_ + ": deleted while the editor ran; made again with all it held";
  return {};
}

}  // namespace platform
