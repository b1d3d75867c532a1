/*
 * Gates every write behind a failure flag that, once set, is never cleared.
 */
#include "platform/session/session_log.h"

namespace platform {

Result<void> SessionLog::append(std::string_view text) {
  if (failed_) return Failure{"an earlier write failed"};
  Result<void> written = write(text);
  failed_ = !written;
  return written;
}

}  // namespace platform
