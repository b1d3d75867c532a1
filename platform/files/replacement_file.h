#pragma once

#include <cstddef>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/output_file.h"

namespace platform {

// A new file for a path, written under a unique name in the same folder and
// renamed over the path only once it is complete and on the disk: the path
// always holds either its old file, untouched, or the whole new one. A
// failure leaves failure() with the system's word for it, and the temporary
// file is removed unless commit() succeeded.
class ReplacementFile final : public OutputFile {
 public:
  explicit ReplacementFile(std::string path);
  ~ReplacementFile() override;

  // False when the temporary file could not be made.
  bool isOpen() const { return file_.isOpen(); }
  // REQUIRES: isOpen(). False on the first failure, and on every call after.
  bool write(const void* data, std::size_t size) override;
  // Flushes the file to the disk and renames it over the path.
  bool commit() override;
  const Failure& failure() const override { return failure_; }

 private:
  bool fail(Failure failure);
  void discard();

  std::string path_;
  std::string temporary_;
  Failure failure_;
  FileDescriptor file_;
};

}  // namespace platform
