#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/session/session_log.h"
#include "platform/session/session_text.h"

namespace platform {

// The file that keeps a session, locked for one program at a time, read once
// and from then on only appended to, never truncated or rewritten. What it
// holds is held in memory too, so that the session outlives any other
// program's change to the file.
class SessionFile final : public SessionLog {
 public:
  // Opens path, creating it if need be (readable by its owner only: it holds
  // every key typed), takes its lock and reads it into read (its repair
  // already appended). Throws SessionError when another
  // program holds the lock, when the file is not a session, is longer than a
  // script may be (MaxScriptBytes) or cannot be read; the file is then left
  // as it was.
  static std::unique_ptr<SessionFile> open(const std::string& path, SessionText& read);

  std::size_t size() const override { return held_.size(); }
  // All the session holds, wherever it is kept now (in memory alone while
  // no file can keep it).
  const std::string& text() const { return held_; }
  // The file that keeps the session now, which may be another than the one
  // opened (see write()).
  const std::string& name() const override { return path_; }
  std::string takeNotice() override { return std::exchange(notice_, {}); }
  // Removes the file if it was made for this start (open() created it, or
  // madeForThisStart() says so) and path still names it.
  void withdraw() override;
  // The file was made for this start before open() (from a picture, say).
  void madeForThisStart() { created_ = true; }

 protected:
  // In one write, as far as the system allows, to the file that the path
  // names still, as the program left it. Otherwise the session goes on in a
  // new file, locked, with all it held: made again where the path led when
  // the file was deleted, or beside it as NAME-kept.EXT (NAME-kept-2.EXT,
  // ...) when another file took its place or another program wrote to it,
  // which is left as it is. A new file is put in place only whole, never
  // over another; while none can be, the session is held in memory alone,
  // and the next write tries again. Each move is a notice.
  Result<void> write(std::string_view text) override;

 private:
  // What became of the file since the program last wrote to it.
  enum class Standing { Held, Deleted, Taken, Changed };

  SessionFile(std::string path, FileDescriptor descriptor)
      : path_(std::move(path)), descriptor_(std::move(descriptor)) {}
  Result<Standing> standing();
  bool unchanged(const struct stat& held);
  Result<void> appendHeld(std::string_view text);
  void noteWritten();
  void keepAgain();
  Result<std::string> copyTo(const std::vector<std::string>& places, const std::string& folder);
  std::string lostBecause() const;

  std::string path_;
  FileDescriptor descriptor_;
  std::string held_;  // all the session holds, as the program wrote it
  // The file's time of change after the program last wrote to it.
  std::timespec written_{};
  // Why path_ no longer keeps the session, while no new file does.
  std::optional<Standing> lost_;
  std::string copyFailure_;  // why the last try at a new file failed
  bool created_ = false;
  std::string notice_;
};

}  // namespace platform
