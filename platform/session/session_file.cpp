#include "platform/session/session_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/counted_name.h"
#include "platform/files/temporary_file.h"

namespace platform {
namespace {

// As many symbolic links as the system follows in a path.
constexpr int MostLinks = 40;

std::string systemReason() { return std::strerror(errno); }

bool sameTime(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Where path leads through symbolic links; the last may lead to nothing (a
// file deleted through its link).
std::string whereLinksLead(std::string path) {
  for (int link = 0; link < MostLinks; ++link) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) break;
    target.resize(static_cast<std::size_t>(length));
    if (!target.starts_with('/')) target.insert(0, folderOf(path));
    path = std::move(target);
  }
  return path;
}

// Moves the file at temporary to path unless something is there (EEXIST).
Result<void> placeWithoutReplacing(const std::string& temporary, const std::string& path) {
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return systemFailure();
  // A file system without that rename: a hard link never replaces either.
  if (link(temporary.c_str(), path.c_str()) != 0) return systemFailure();
  unlink(temporary.c_str());
  return {};
}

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
  Result<std::string> text = readAll(fd, static_cast<std::size_t>(status.st_size));
  if (!text) throw SessionError(path + ": cannot read it: " + text.reason());
  file->held_ = std::move(*text);
  file->written_ = status.st_mtim;
  // Everything is checked before anything is appended, so that a file that
  // is refused stays as it was.
  read = readSession(file->held_, path);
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
  if (!lost_) {
    const Result<Standing> now = standing();
    if (!now) return now.failure();
    if (*now == Standing::Held) return appendHeld(text);
    lost_ = *now;
  }
  held_.append(text);
  keepAgain();
  return {};
}

// Another program may have deleted the file, put another in its place (a
// text editor's or a sync tool's save) or written to it where it is
// (`cat new > s.session`, a save that keeps the file): appending to the file
// held open would then keep nothing anyone can reach, or mix two sessions.
Result<SessionFile::Standing> SessionFile::standing() {
  struct stat held {};
  struct stat named {};
  if (fstat(descriptor_.get(), &held) != 0) return systemFailure();
  if (stat(path_.c_str(), &named) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Standing::Deleted;
    return systemFailure();
  }
  if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) return Standing::Taken;
  return unchanged(held) ? Standing::Held : Standing::Changed;
}

// A write by another program changes the file's size or at least its time
// of change; when only the time changed (a touch, the same bytes written
// again), the text tells.
bool SessionFile::unchanged(const struct stat& held) {
  if (static_cast<std::size_t>(held.st_size) != held_.size()) return false;
  if (sameTime(held.st_mtim, written_)) return true;
  const int fd = descriptor_.get();
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  const Result<std::string> text = readAll(fd, held_.size(), held_.size() + 1);
  if (!text || *text != held_) return false;
  written_ = held.st_mtim;
  return true;
}

Result<void> SessionFile::appendHeld(std::string_view text) {
  Result<void> written = writeAll(descriptor_.get(), text);
  if (!written) return written;
  held_.append(text);
  noteWritten();
  return {};
}

void SessionFile::noteWritten() {
  struct stat status {};
  if (fstat(descriptor_.get(), &status) == 0) written_ = status.st_mtim;
}

// The session goes on in a new file: where the path led, if the file was
// deleted and nothing is there now, else beside it.
void SessionFile::keepAgain() {
  const std::string home = whereLinksLead(path_);
  std::vector<std::string> places;
  if (*lost_ == Standing::Deleted) places.push_back(home);
  for (int count = 1; count <= CountedNames; ++count) places.push_back(besideName(home, "-kept", count));
  const Result<std::string> placed = copyTo(places, folderOf(home));
  if (!placed) {
    if (placed.reason() == copyFailure_) return;
    copyFailure_ = placed.reason();
    notice_ = path_ + ": " + lostBecause() + "; it cannot be kept anew yet (" + copyFailure_ +
              "): the editor holds the session and tries again with the next input";
    return;
  }
  if (*placed == home) {
    notice_ = path_ + ": " + lostBecause() + "; made again with all it held";
  } else {
    notice_ = path_ + ": " + lostBecause() +
              (*lost_ == Standing::Deleted ? ", and another file took its name" : "") +
              "; the session goes on in " + *placed + " with all it held";
    path_ = *placed;
  }
  lost_.reset();
  copyFailure_.clear();
}

std::string SessionFile::lostBecause() const {
  switch (*lost_) {
    case Standing::Deleted:
      return "deleted while the editor ran";
    case Standing::Taken:
      return "another file took its place, which is left as it is";
    case Standing::Changed:
      return "another program wrote to it while the editor ran; it is left as that program made it";
    case Standing::Held:
      break;
  }
  return "";
}

// All the session holds, in a new file locked at the first of places that
// nothing takes: whole or not at all, so that a copy that fails leaves
// nothing at any of them. Returns the place.
Result<std::string> SessionFile::copyTo(const std::vector<std::string>& places, const std::string& folder) {
  std::string temporary;
  FileDescriptor copy = makeTemporaryFile(folder, 0600, temporary);
  if (!copy.isOpen()) return systemFailure();
  // Appended to from now on, as the file it stands in for.
  Result<void> written =
      fcntl(copy.get(), F_SETFL, O_APPEND) == 0 && flock(copy.get(), LOCK_EX | LOCK_NB) == 0
          ? writeAll(copy.get(), held_)
          : systemFailure();
  if (written && fsync(copy.get()) != 0) written = systemFailure();
  for (std::size_t at = 0; written && at < places.size(); ++at) {
    const Result<void> placed = placeWithoutReplacing(temporary, places[at]);
    if (placed) {
      descriptor_ = std::move(copy);
      noteWritten();
      return places[at];
    }
    if (placed.failure().error != EEXIST) written = placed;
  }
  unlink(temporary.c_str());
  if (written) return Failure{places.back() + " and every name before it are taken"};
  return written.failure();
}

}  // namespace platform
