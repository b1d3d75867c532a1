#include "platform/session/read_input_script.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/session/input_script.h"

// Reading a script file into memory, never more of it than a script may hold.
namespace platform {
namespace {

// Where the size is not known beforehand (a pipe), the text grows from here.
constexpr std::size_t FirstChunk = 64 * 1024;

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
  throw ScriptError(0, "cannot read " + path + ": " + reason);
}

[[noreturn]] void refuseTooLarge(const std::string& path) { refuse(path, scriptTooLong()); }

// Regular files, pipes and the like are read; the reason otherwise.
void checkKind(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) refuse(path, std::strerror(EISDIR));
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) refuse(path, "a device, not a file");
  if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > MaxScriptBytes) refuseTooLarge(path);
}

}  // namespace

InputScript readInputScript(const std::string& path) { return parseInputScript(readScriptText(path)); }

std::string readScriptText(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!file.isOpen()) refuse(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) refuse(path, std::strerror(errno));
  checkKind(path, info);
  const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : FirstChunk;
  // One byte more than a script may hold, so that an endless source ends too.
  const Result<std::string> text = readAll(file.get(), expected, MaxScriptBytes + 1);
  if (!text) refuse(path, text.reason());
  if (text->size() > MaxScriptBytes) refuseTooLarge(path);
  return *text;
}

}  // namespace platform
