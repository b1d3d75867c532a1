#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/host/input_script.h"

namespace platform {

// Why a session file cannot be used; the message names the file, and the
// line where there is one.
struct SessionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file that keeps a session: an input script that begins with a line of
// its own, locked for one program at a time, read once and from then on
// only appended to, never truncated or rewritten.
class SessionFile final {
 public:
  // The first line of every session; a file that begins otherwise was
  // written by something else.
  static constexpr std::string_view Header =
      "# diagram session: the editor's input, pass by pass (docs/input-script.md)\n";

  struct Contents {
    InputScript script;
    // Empty, or the reason a cut-short last line does not count.
    std::string warning;
  };

  // Opens path, creating it if need be, takes its lock and reads it. Throws
  // SessionError when another program holds the lock, when the file is not
  // a session, is longer than a script may be (MaxScriptBytes) or cannot be
  // read; the file is then left as it was.
  static std::unique_ptr<SessionFile> open(const std::string& path, Contents& contents);
  SessionFile(const SessionFile&) = delete;
  SessionFile& operator=(const SessionFile&) = delete;
  ~SessionFile();

  // Appends text, whole lines, in one write. On failure returns false with
  // the system's reason; a failed file takes nothing more.
  bool append(std::string_view text, std::string& reason);
  const std::string& path() const { return path_; }
  // The bytes in the file.
  std::size_t size() const { return size_; }

 private:
  SessionFile(std::string path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}
  void complete(std::string_view text, Contents& contents);

  std::string path_;
  int descriptor_;
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace platform
