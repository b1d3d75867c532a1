#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/session/input_script.h"

namespace platform {

// Why a session cannot be used; the message names it, and the line where
// there is one.
struct SessionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A session longer than a script may be; name is what messages call it.
SessionError sessionTooLong(const std::string& name);

// The first line of a session, newest first: the recorder begins a session
// with the first, and one begun by an earlier version keeps the line it has.
// Either may follow a byte-order mark and end in "\r\n" (a file saved on
// Windows). Text that begins otherwise was written by something else.
inline constexpr std::array<std::string_view, 2> SessionHeaders = {
    "# diagram session: the editor's input, pass by pass (see diagram-replay(1))\n",
    "# diagram session: the editor's input, pass by pass (docs/input-script.md)\n",
};
inline constexpr std::string_view SessionHeader = SessionHeaders.front();

// The most a repair appends to a file that holds the header: the mark after
// a last line cut short, and a line end of the file's kind. A recorder keeps
// that much room, so that a session cut short at its fullest still opens
// once repaired.
inline constexpr std::size_t RepairRoom = CutMark.size() + 2;

// What a session's text holds, read as a program opening it does.
struct SessionText {
  InputScript script;
  // Empty, or why a line cut short does not count.
  std::string warning;
  // What to append before anything else, so that the text reads the same
  // on every later opening: the header (or the rest of one cut short), or
  // CutMark after a last line cut short. Empty when there is no room for it
  // within MaxScriptBytes: the text is then read as it is on every opening.
  std::string repair;
  // How its lines end ("\r\n" when its first line does), which every line
  // appended to it follows.
  std::string_view lineEnd = "\n";
};

// name: what messages call the session. Throws SessionError when the text
// is not a session.
SessionText readSession(std::string_view text, const std::string& name);
// Whether text begins with a session's whole first line, as readSession
// reads it.
bool beginsAsSession(std::string_view text);

// A session's text read in pieces, as readSession reads it whole, holding
// only the pass boundaries read since the last take.
class SessionReader final {
 public:
  // name: what messages call the session.
  explicit SessionReader(std::string name) : name_(std::move(name)) {}

  // Throws SessionError when what the text holds so far is no session.
  void read(std::string_view piece);
  // The text has ended: its warning and repair; the boundaries not yet
  // taken stay for take(). Throws SessionError.
  SessionText end();
  InputScript take(std::size_t most = MaxScriptBoundaries) { return script_.take(most); }
  // Forgets them, for a reader that only checks the text.
  void drop() { script_.drop(); }
  ScriptSize size() const { return script_.size(); }

 private:
  std::size_t takeHead(std::string_view piece);
  void startLines();
  void readLines(std::string_view text);

  std::string name_;
  ScriptReader script_;
  std::size_t bytes_ = 0;  // read so far
  std::string_view lineEnd_ = "\n";
  // The text's start, until it is long enough to tell whether it is a session.
  std::string head_;
  bool known_ = false;
};

}  // namespace platform
