#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/session_log.h"
#include "platform/host/session_text.h"

namespace platform {

// A session kept in the page's localStorage under a name of its own (the
// page's ?session=NAME), as chunks of text that are only appended to. The
// page holds a lock on the name (Web Locks) while the editor runs, so one
// tab at a time writes it.
class WebSession final : public SessionLog {
 public:
  // Reads the session stored under name into read (its repair already
  // stored). Fails when the name is no fit name, the stored text is not a
  // session, or the storage cannot be used; what is stored is then left as
  // it was. The page catches exceptions only in the
  // files that refuse a session, which the program's loop never awaits in,
  // so this answers without one.
  static Result<std::unique_ptr<WebSession>> open(std::string_view name, SessionText& read);

  std::size_t size() const override { return size_; }
  const std::string& name() const override { return name_; }

 protected:
  Result<void> write(std::string_view text) override;

 private:
  WebSession(std::string key, std::string name) : key_(std::move(key)), name_(std::move(name)) {}
  void read(SessionText& read);

  std::string key_;   // the storage keys' common start
  std::string name_;  // for messages
  std::size_t size_ = 0;
};

}  // namespace platform
