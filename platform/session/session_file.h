#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/file_descriptor.h"
#include "platform/session/session_log.h"
#include "platform/session/session_text.h"

namespace platform {

// The file that keeps a session, locked for one program at a time, read once
// and from then on only appended to, never truncated or rewritten.
class SessionFile final : public SessionLog {
 public:
  // Opens path, creating it if need be (readable by its owner only: it holds
  // every key typed), takes its lock and reads it into read (its repair
  // already appended). Throws SessionError when another
  // program holds the lock, when the file is not a session, is longer than a
  // script may be (MaxScriptBytes) or cannot be read; the file is then left
  // as it was.
  static std::unique_ptr<SessionFile> open(const std::string& path, SessionText& read);

  std::size_t size() const override { return size_; }
  const std::string& name() const override { return path_; }
  std::string takeNotice() override { return std::exchange(notice_, {}); }
  // Removes the file if it was made for this start (open() created it, or
  // madeForThisStart() says so) and path still names it.
  void withdraw() override;
  // The file was made for this start before open() (from a picture, say).
  void madeForThisStart() { created_ = true; }

 protected:
  // In one write, as far as the system allows, to the file that the path
  // names still: one deleted meanwhile is written again there with all it
  // held; one that another file took the place of takes nothing more, and
  // the other is left as it is.
  Result<void> write(std::string_view text) override;

 private:
  SessionFile(std::string path, FileDescriptor descriptor)
      : path_(std::move(path)), descriptor_(std::move(descriptor)) {}
  Result<void> stillNamed();
  Result<void> writeAgain();

  std::string path_;
  FileDescriptor descriptor_;
  bool created_ = false;
  std::size_t size_ = 0;
  std::string notice_;
};

}  // namespace platform
