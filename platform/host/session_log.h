#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Where a session's lines are kept: a file, or a page's storage. Only ever
// appended to.
class SessionLog {
 public:
  SessionLog() = default;
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;
  virtual ~SessionLog() = default;

  // Appends whole lines. On failure returns false with the reason; a log
  // that failed takes nothing more.
  virtual bool append(std::string_view text, std::string& reason) = 0;
  // The bytes it holds.
  virtual std::size_t size() const = 0;
  // What messages call it: a file's path.
  virtual const std::string& name() const = 0;
  // What happened to the log that the user should know while it still takes
  // lines (it was written again, say), once; empty when nothing did.
  virtual std::string takeNotice() { return {}; }
};

}  // namespace platform
