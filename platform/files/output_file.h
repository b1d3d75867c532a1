#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/files/result.h"

namespace platform {

// A file being written whole: once every byte is written, commit() puts it
// in place. A failure leaves failure() with the system's word for it.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  virtual ~OutputFile() = default;

  // False on the first failure, and on every call after.
  virtual bool write(const void* data, std::size_t size) = 0;
  virtual bool commit() = 0;
  virtual const Failure& failure() const = 0;
  const std::string& reason() const { return failure().reason; }
};

// Whether path can take a file that a program writes, found without opening
// anything. A file that exists and is not a regular one
// is never replaced: a pipe or a character device (a terminal, /dev/null)
// is written into as it is; a directory, a block device or a socket is
// refused, naming its kind. A symbolic link is followed: to a regular file,
// that file is replaced, the link kept; to nothing, it is refused.
Result<void> outputAccepted(const std::string& path);
// The file for path, as outputAccepted() tells.
Result<std::unique_ptr<OutputFile>> openOutputFile(const std::string& path);
// Standard output, written as it is.
std::unique_ptr<OutputFile> standardOutput();

}  // namespace platform
