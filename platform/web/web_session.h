#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/session/session_log.h"
#include "platform/session/session_recorder.h"

namespace platform {

// A session kept by the page's session store (session_store.js), which has
// loaded its text before the program starts and holds the lock on it. The
// text is read a piece at a time, so however long, the program's memory
// holds only a piece of it; appends go to the store at once.
class WebSession final : public SessionLog {
 public:
  // The session stored under name, its repair already stored, ready to be
  // replayed and appended to. Fails when the name is no fit name or the
  // stored text is not a session; the store is then left as it was. The
  // page catches exceptions only in the files that refuse a session, which
  // the program's loop never awaits in, so this answers without one.
  static Result<KeptSession> open(std::string_view name);

  std::size_t size() const override { return size_; }
  const std::string& name() const override { return name_; }

 protected:
  Result<void> write(std::string_view text) override;

 private:
  explicit WebSession(std::string name) : name_(std::move(name)) {}

  std::string name_;  // for messages
  std::size_t size_ = 0;
};

}  // namespace platform
