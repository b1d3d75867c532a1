#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host/input_script.h"

// Reading a script file into memory, never more of it than a script may hold.
namespace platform {
namespace {

// Where the size is not known beforehand (a pipe), the text grows from here.
constexpr std::size_t FirstChunk = 64 * 1024;

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
  throw ScriptError(0, "cannot read " + path + ": " + reason);
}

[[noreturn]] void refuseTooLarge(const std::string& path) {
  refuse(path, "longer than " + std::to_string(MaxScriptBytes / (1024 * 1024)) + " MiB (" +
                   std::to_string(MaxScriptBytes) + " bytes), the most a script may hold");
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Regular files, pipes and the like are read; the reason otherwise.
void checkKind(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) refuse(path, std::strerror(EISDIR));
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) refuse(path, "a device, not a file");
  if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > MaxScriptBytes) refuseTooLarge(path);
}

// At most MaxScriptBytes + 1 bytes, so that an endless source ends too.
std::string readAtMost(int fd, std::size_t expected, const std::string& path) {
  std::string text(std::min(expected, MaxScriptBytes) + 1, '\0');
  std::size_t used = 0;
  while (used <= MaxScriptBytes) {
    if (used == text.size()) text.resize(std::min(2 * text.size(), MaxScriptBytes + 1));
    const ssize_t count = ::read(fd, text.data() + used, text.size() - used);
    if (count == 0) break;
    if (count < 0 && errno != EINTR) refuse(path, std::strerror(errno));
    if (count > 0) used += static_cast<std::size_t>(count);
  }
  if (used > MaxScriptBytes) refuseTooLarge(path);
  text.resize(used);
  return text;
}

}  // namespace

InputScript readInputScript(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) refuse(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) refuse(path, std::strerror(errno));
  checkKind(path, info);
  const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : FirstChunk;
  return parseInputScript(readAtMost(file.get(), expected, path));
}

}  // namespace platform
