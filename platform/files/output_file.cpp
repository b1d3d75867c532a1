/*
 * Decides how a path may be written and hands back the matching writer. Both the check in advance
 * and the real opening go through the same classification, so they apply the same rules: a regular
 * or absent file gets a replacement, a pipe or character device a stream, and the rest a refusal
 * with its reason. As the path can change between classification and opening, a stream is examined
 * again through its open descriptor.
 */
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files/replacement_file.h"
#include "platform/files/stream_file.h"

namespace platform {
namespace {

// What a path names, for a file to be written there.
struct Target {
  enum class Kind { Replaced, Stream, Refused };
  Kind kind = Kind::Refused;
  std::string path;  // Replaced: the file replaced, a link's target
  Failure refusal;   // Refused
};

Target refused(Failure refusal) { return {Target::Kind::Refused, "", std::move(refusal)}; }

Failure kindRefused(mode_t mode) {
  if (S_ISDIR(mode)) return systemFailure(EISDIR);
  if (S_ISBLK(mode)) return {"it is a block device, which is never replaced"};
  if (S_ISSOCK(mode)) return {"it is a socket, which is never replaced"};
  return {"it is no regular file, and is never replaced"};
}

// A link to a regular file: the file it names, wherever the links lead.
Target throughLink(const std::string& path) {
  char resolved[PATH_MAX];
  // The resolved path is what gets replaced, which leaves the link itself standing.
  if (::realpath(path.c_str(), resolved) == nullptr) return refused(systemFailure());
  return {Target::Kind::Replaced, resolved, {}};
}

Target targetOf(const std::string& path) {
  struct stat named {};
  struct stat link {};
  // stat() follows links and lstat() does not, so both are needed to tell a link from the file it
  // leads to.
  const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (::stat(path.c_str(), &named) != 0) {
    // A missing file is no obstacle, as it is simply made. Other errors, such as a folder that may
    // not be searched, refuse the path.
    if (errno != ENOENT) return refused(systemFailure());
    if (isLink) return refused({"it is a symbolic link to nothing"});
    return {Target::Kind::Replaced, path, {}};
  }
  if (S_ISREG(named.st_mode)) return isLink ? throughLink(path) : Target{Target::Kind::Replaced, path, {}};
  if (S_ISFIFO(named.st_mode) || S_ISCHR(named.st_mode)) return {Target::Kind::Stream, path, {}};
  return refused(kindRefused(named.st_mode));
}

// Opened as it is, once more checked to be what was found: never a regular
// file written over in place.
Result<std::unique_ptr<OutputFile>> openStream(const std::string& path) {
  // Without O_CREAT and O_TRUNC, a path that has vanished fails here, and a regular file that took
  // its place keeps its contents until the check below rejects it.
  FileDescriptor opened(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!opened.isOpen()) return systemFailure();
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
    return Failure{"it changed while it was opened"};
  }
  return std::unique_ptr<OutputFile>(std::make_unique<StreamFile>(std::move(opened)));
}

}  // namespace

Result<void> outputAccepted(const std::string& path) {
  Target target = targetOf(path);
  if (target.kind == Target::Kind::Refused) return std::move(target.refusal);
  return {};
}

Result<std::unique_ptr<OutputFile>> openOutputFile(const std::string& path) {
  Target target = targetOf(path);
  switch (target.kind) {
    case Target::Kind::Refused:
      return std::move(target.refusal);
    case Target::Kind::Stream:
      return openStream(target.path);
    case Target::Kind::Replaced:
      break;
  }
  auto file = std::make_unique<ReplacementFile>(target.path);
  // The failure is returned here because the caller would otherwise receive a writer that never
  // opened.
  if (!file->isOpen()) return file->failure();
  return std::unique_ptr<OutputFile>(std::move(file));
}

std::unique_ptr<OutputFile> standardOutput() { return std::make_unique<StreamFile>(STDOUT_FILENO); }

}  // namespace platform
