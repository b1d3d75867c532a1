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
  // The session stored under name, ready to be replayed and appended to.
  // Its text is read once, as the opening replays it; only once it has all
  // proved a session is its repair stored. A session refused on the way
  // ends the program with the reason, before anything is shown or stored,
  // as one refused at once does. Fails when the name is no fit name.
  static Result<KeptSession> open(std::string_view name);
  // Whether the session stored under name would open, storing nothing. The
  // page catches exceptions only in the files that refuse a session, which
  // the program's loop never awaits in, so this answers without one.
  static Result<void> check(std::string_view name);

  std::size_t size() const override { return size_; }
  const std::string& name() const override { return name_; }

 protected:
  Result<void> write(std::string_view text) override;

 private:
  class Opening;

  explicit WebSession(std::string name) : name_(std::move(name)) {}

  std::string name_;  // for messages
  std::size_t size_ = 0;
};

}  // namespace platform
