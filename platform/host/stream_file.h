#pragma once

#include <string>

#include "platform/host/output_file.h"

namespace platform {

// A file written in place as it comes, for what cannot be replaced: a pipe,
// a terminal, /dev/null. A failure midway leaves what was written.
class StreamFile final : public OutputFile {
 public:
  // owned: the descriptor is closed at the end; standard output is not.
  StreamFile(int descriptor, bool owned) : fd_(descriptor), owned_(owned) {}
  ~StreamFile() override;

  bool write(const void* data, std::size_t size) override;
  bool commit() override;
  const std::string& reason() const override { return reason_; }

 private:
  bool fail();

  int fd_;
  bool owned_;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace platform
