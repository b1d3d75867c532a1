#pragma once

#include <string>
#include <utility>

#include "platform/files/file_descriptor.h"
#include "platform/files/output_file.h"

namespace platform {

// A file written in place as it comes, for what cannot be replaced: a pipe,
// a terminal, /dev/null. A failure midway leaves what was written.
class StreamFile final : public OutputFile {
 public:
  // Closed by commit(), or at the end.
  explicit StreamFile(FileDescriptor file) : fd_(file.get()), owned_(std::move(file)) {}
  // Left open: standard output.
  explicit StreamFile(int borrowed) : fd_(borrowed) {}

  bool write(const void* data, std::size_t size) override;
  bool commit() override;
  const Failure& failure() const override { return failure_; }

 private:
  bool fail(Failure failure);

  int fd_;
  FileDescriptor owned_;
  bool failed_ = false;
  Failure failure_;
};

}  // namespace platform
