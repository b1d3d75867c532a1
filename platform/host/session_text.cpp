/*
 * Checks and parses a session that may arrive in pieces. Bytes gather in head_ until there are
 * enough to compare with the header, and from then on go straight to script_. end comes last: it
 * works out the warning and the repair for text that stops midway. Script errors leave as
 * SessionError with the session's name in front.
 */
#include "platform/host/session_text.h"

#include <algorithm>

namespace platform {
namespace {

SessionError notASession(const std::string& name) {
  return SessionError(name + ": line 1: not a diagram session (its first line is not \"" +
                      std::string(SessionHeader.substr(0, SessionHeader.size() - 1)) + "\")");
}

}  // namespace

SessionText readSession(std::string_view text, const std::string& name) {
  SessionReader reader(name);
  reader.read(text);
  return reader.end();
}

void SessionReader::read(std::string_view piece) {
  if (known_) {
    readLines(piece);
    return;
  }
  const std::size_t wanted = std::min(piece.size(), SessionHeader.size() - head_.size());
  head_.append(piece.substr(0, wanted));
  piece.remove_prefix(wanted);
  if (head_.size() < SessionHeader.size()) return;
  startLines();
  readLines(piece);
}

SessionText SessionReader::end() {
  SessionText read;
  // Empty text and a header cut short both land here: after 10 bytes, the repair is the header
  // from byte 10 on.
  if (!known_ && SessionHeader.starts_with(head_)) {
    if (!head_.empty()) read.warning = name_ + ": line 1: cut short when its recording began; completed";
    read.repair = SessionHeader.substr(head_.size());
    return read;
  }
  // What is left here is short text that does not begin like the header, so this throws.
  if (!known_) startLines();
  // Both values are taken before script_.end drops the open line.
  const bool cut = script_.lineOpen();
  const int lines = script_.lines();
  try {
    script_.end(ScriptReader::LastLine::Dropped);
  } catch (const ScriptError& error) {
    throw SessionError(name_ + ": " + error.what());
  }
  read.script = script_.take();
  if (!cut) return read;
  read.warning = name_ + ": line " + std::to_string(lines + 1) +
                 ": cut short when its recording ended; it does not count";
  read.repair = "\n" + std::string(DiscardLine);
  return read;
}

// The text's start is long enough, or all there is.
void SessionReader::startLines() {
  if (!head_.starts_with(SessionHeader)) throw notASession(name_);
  known_ = true;
  // The header is parsed too, so script_ gets the text from its first byte.
  readLines(head_);
  head_.clear();
}

void SessionReader::readLines(std::string_view text) {
  try {
    script_.read(text);
  } catch (const ScriptError& error) {
    throw SessionError(name_ + ": " + error.what());
  }
}

}  // namespace platform
