#include "platform/host/session_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::string_view HeaderMark = "# diagram session";
// Written after a line that a crash cut short: the line stays in the file
// but no longer counts.
constexpr std::string_view DiscardLine = "discard  # the line above was cut short when its recording ended\n";
constexpr std::size_t ReadChunk = 1 << 16;

std::string systemReason() { return std::strerror(errno); }

int lineCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

std::unique_ptr<SessionFile> SessionFile::open(const std::string& path, Contents& contents) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) throw SessionError(path + ": cannot open it: " + systemReason());
  std::unique_ptr<SessionFile> file(new SessionFile(path, descriptor));
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throw SessionError(path + ": cannot open it: " + systemReason());
  if (!S_ISREG(status.st_mode)) throw SessionError(path + ": not a regular file");
  if (static_cast<std::size_t>(status.st_size) > MaxScriptBytes) {
    throw SessionError(path + ": longer than a script may be (" + std::to_string(MaxScriptBytes >> 20) +
                       " MiB)");
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw SessionError(path + ": in use: another program holds its lock");
    throw SessionError(path + ": cannot lock it: " + systemReason());
  }
  std::string text;
  char chunk[ReadChunk];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw SessionError(path + ": cannot read it: " + systemReason());
    text.append(chunk, static_cast<std::size_t>(got));
  }
  file->size_ = text.size();
  file->complete(text, contents);
  return file;
}

SessionFile::~SessionFile() { ::close(descriptor_); }

// Everything is checked before anything is appended, so that a file that is
// refused stays as it was.
void SessionFile::complete(std::string_view text, Contents& contents) {
  std::string reason;
  if (text.size() < Header.size() && Header.starts_with(text)) {
    if (!text.empty()) contents.warning = path_ + ": line 1: cut short when its recording began; completed";
    if (!append(Header.substr(text.size()), reason))
      throw SessionError(path_ + ": cannot write it: " + reason);
    return;
  }
  if (!text.starts_with(HeaderMark)) {
    throw SessionError(path_ + ": line 1: not a diagram session (it does not begin with \"" +
                       std::string(HeaderMark) + "\")");
  }
  const std::size_t lastEnd = text.rfind('\n');
  const std::size_t wholeLines = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
  try {
    contents.script = parseInputScript(text.substr(0, wholeLines));
  } catch (const ScriptError& error) {
    throw SessionError(path_ + ": " + error.what());
  }
  if (wholeLines == text.size()) return;
  contents.warning = path_ + ": line " + std::to_string(lineCount(text) + 1) +
                     ": cut short when its recording ended; it does not count";
  if (!append("\n" + std::string(DiscardLine), reason))
    throw SessionError(path_ + ": cannot write it: " + reason);
}

bool SessionFile::append(std::string_view text, std::string& reason) {
  if (failed_) {
    reason = "an earlier write failed";
    return false;
  }
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      failed_ = true;
      reason = systemReason();
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
    size_ += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace platform
