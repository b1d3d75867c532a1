/*
 * Keeps a session in a file that is only ever appended to, held open and locked while it is in
 * use. open checks, locks and reads the file, hands the parsed session back and appends any
 * repair. Each append first makes sure that the path still names the file held open, and makes the
 * file again if it was deleted. size_ counts the bytes known to be in the file, which is what the
 * remaking copies.
 */
#include "platform/host/session_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t ReadChunk = 1 << 16;

std::string systemReason() { return std::strerror(errno); }

}  // namespace

std::unique_ptr<SessionFile> SessionFile::open(const std::string& path, SessionText& read) {
  constexpr int Flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC;
  // O_EXCL makes the first try succeed only for a new file, which tells created apart from found;
  // withdraw depends on it.
  int descriptor = ::open(path.c_str(), Flags | O_EXCL, 0600);
  const bool created = descriptor >= 0;
  if (!created && errno == EEXIST) descriptor = ::open(path.c_str(), Flags, 0600);
  if (descriptor < 0) throw SessionError(path + ": cannot open it: " + systemReason());
  // The object owns the descriptor from here on, so every throw below closes it through the
  // destructor.
  std::unique_ptr<SessionFile> file(new SessionFile(path, descriptor));
  file->created_ = created;
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throw SessionError(path + ": cannot open it: " + systemReason());
  if (!S_ISREG(status.st_mode)) throw SessionError(path + ": not a regular file");
  if (static_cast<std::size_t>(status.st_size) > MaxScriptBytes) {
    throw SessionError(path + ": longer than a script may be (" + std::to_string(MaxScriptBytes >> 20) +
                       " MiB)");
  }
  // Locked before reading, so that no other program that takes the lock can append in between.
  // LOCK_NB refuses at once instead of waiting.
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw SessionError(path + ": in use: another program holds its lock");
    throw SessionError(path + ": cannot lock it: " + systemReason());
  }
  const std::string text = file->readAll();
  file->size_ = text.size();
  // Everything is checked before anything is appended, so that a file that
  // is refused stays as it was.
  read = readSession(text, path);
  std::string reason;
  if (!file->append(read.repair, reason)) throw SessionError(path + ": cannot write it: " + reason);
  return file;
}

SessionFile::~SessionFile() { ::close(descriptor_); }

// Deletes the file only if open created it and the path still names that same file, so neither an
// older file nor a replacement is lost. Clearing created_ makes a second call do nothing.
void SessionFile::withdraw() {
  struct stat named {};
  struct stat held {};
  if (!created_ || ::stat(path_.c_str(), &named) != 0 || ::fstat(descriptor_, &held) != 0) return;
  if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) ::unlink(path_.c_str());
  created_ = false;
}

std::string SessionFile::readAll() const {
  std::string text;
  char chunk[ReadChunk];
  for (;;) {
    const ssize_t got = ::read(descriptor_, chunk, sizeof chunk);
    if (got == 0) return text;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw SessionError(path_ + ": cannot read it: " + systemReason());
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

bool SessionFile::append(std::string_view text, std::string& reason) {
  // A failed write may have left part of its text behind, so nothing may follow it: the first
  // failure is final.
  if (failed_) {
    reason = "an earlier write failed";
    return false;
  }
  if (!stillNamed(reason) || !writeAll(descriptor_, text, reason)) {
    failed_ = true;
    return false;
  }
  size_ += text.size();
  return true;
}

// Another program may have deleted the file or put another in its place (a
// text editor's or a sync tool's save): appending to the file held open
// would then keep nothing that anyone can reach.
bool SessionFile::stillNamed(std::string& reason) {
  struct stat held {};
  struct stat named {};
  if (fstat(descriptor_, &held) != 0) {
    reason = systemReason();
    return false;
  }
  if (stat(path_.c_str(), &named) == 0) {
    if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) return true;
    reason = "another file took its place, which is left as it is";
    return false;
  }
  // Only a missing file is made again; any other error leaves it unknown what is at the path.
  if (errno != ENOENT) {
    reason = systemReason();
    return false;
  }
  return writeAgain(reason);
}

// The file was deleted: a new one takes its place, locked, with all the old
// one held, unless another program made one there first.
bool SessionFile::writeAgain(std::string& reason) {
  // A deleted file stays readable as long as a descriptor holds it open. pread takes its own
  // offset, so reading from 0 does not depend on earlier reads.
  std::string held(size_, '\0');
  if (pread(descriptor_, held.data(), held.size(), 0) != static_cast<ssize_t>(held.size())) {
    reason = "deleted, and what it held cannot be read back: " + systemReason();
    return false;
  }
  // O_EXCL fails if another program has made a file there since the check, so that file is not
  // touched.
  const int again = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (again < 0) {
    reason = "deleted, and it cannot be made again: " + systemReason();
    return false;
  }
  if (flock(again, LOCK_EX | LOCK_NB) != 0 || !writeAll(again, held, reason)) {
    if (reason.empty()) reason = systemReason();
    reason = "deleted, and it cannot be written again: " + reason;
    ::close(again);
    return false;
  }
  ::close(descriptor_);
  // Switched only once the copy is complete and locked; until then the old descriptor still holds
  // the content.
  descriptor_ = again;
  notice_ = path_ + ": deleted while the editor ran; made again with all it held";
  return true;
}

bool SessionFile::writeAll(int descriptor, std::string_view text, std::string& reason) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      reason = systemReason();
      return false;
    }
    // write may take only part of the text: if 3 of 10 bytes went out, the next round sends the
    // remaining 7.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace platform
