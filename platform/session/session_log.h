#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/result.h"

namespace platform {

// Where a session's lines are kept: a file, or a page's storage. Only ever
// appended to.
class SessionLog {
 public:
  SessionLog() = default;
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;
  virtual ~SessionLog() = default;

  // Appends whole lines. A log that failed once takes nothing more, so that
  // it never holds a later line without an earlier one.
  Result<void> append(std::string_view text);
  // The bytes it holds.
  virtual std::size_t size() const = 0;
  // What messages call it: a file's path.
  virtual const std::string& name() const = 0;
  // What happened to the log that the user should know while it still takes
  // lines (it was written again, say), once; empty when nothing did.
  virtual std::string takeNotice() { return {}; }
  // For a start that failed: a log made for it goes again, so that the
  // start leaves nothing behind; one that held a session already stays.
  virtual void withdraw() {}

 protected:
  // Keeps text, all of it or with the reason why not.
  virtual Result<void> write(std::string_view text) = 0;

 private:
  bool failed_ = false;
};

}  // namespace platform
