#include "platform/session/session_text.h"

#include <algorithm>
#include <optional>

#include "platform/session/printable.h"

namespace platform {
namespace {

// As much of a text's start as tells whether it is a session.
constexpr std::size_t LongestHead =
    ByteOrderMark.size() +
    std::max_element(SessionHeaders.begin(), SessionHeaders.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
        ->size() +
    1;

// The first line as it is, control bytes and all, so that one that only
// looks like the header shows how it differs.
SessionError notASession(const std::string& name, std::string_view head) {
  const bool whole = head.ends_with('\n');
  if (whole) head.remove_suffix(1);
  return SessionError(name + ": line 1: not a diagram session (its first line is \"" + printable(head) +
                      "\"" + (!whole && head.size() >= LongestHead ? "..." : "") + ", not \"" +
                      std::string(SessionHeader.substr(0, SessionHeader.size() - 1)) + "\")");
}

std::string_view withoutByteOrderMark(std::string_view head) {
  if (head.starts_with(ByteOrderMark)) head.remove_prefix(ByteOrderMark.size());
  return head;
}

// A first line without its line end, after any byte-order mark.
bool isHeader(std::string_view line) {
  return std::any_of(SessionHeaders.begin(), SessionHeaders.end(),
                     [line](std::string_view header) { return header.substr(0, header.size() - 1) == line; });
}

// The rest of the newest header that head, text cut short within its first
// line, was the start of.
std::optional<std::string_view> restOfHeader(std::string_view head) {
  head = withoutByteOrderMark(head);
  const bool returned = head.ends_with('\r');
  if (returned) head.remove_suffix(1);
  for (const std::string_view header : SessionHeaders) {
    if (returned && header.substr(0, header.size() - 1) == head) return header.substr(head.size());
    if (!returned && header.starts_with(head)) return header.substr(head.size());
  }
  return std::nullopt;
}

}  // namespace

SessionError sessionTooLong(const std::string& name) { return SessionError(name + ": " + scriptTooLong()); }

SessionText readSession(std::string_view text, const std::string& name) {
  SessionReader reader(name);
  reader.read(text);
  SessionText read = reader.end();
  read.script = reader.take();
  return read;
}

bool beginsAsSession(std::string_view text) {
  text = withoutByteOrderMark(text);
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view line = text.substr(0, end);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return isHeader(line);
}

void SessionReader::read(std::string_view piece) {
  bytes_ += piece.size();
  if (!known_) {
    piece.remove_prefix(takeHead(piece));
    if (!head_.ends_with('\n') && head_.size() < LongestHead) return;
    startLines();
  }
  readLines(piece);
}

// The first line, or as much as the longest head, whichever ends first.
std::size_t SessionReader::takeHead(std::string_view piece) {
  const std::size_t end = piece.find('\n');
  const std::size_t line = end == std::string_view::npos ? piece.size() : end + 1;
  const std::size_t taken = std::min(line, LongestHead - head_.size());
  head_.append(piece.substr(0, taken));
  return taken;
}

SessionText SessionReader::end() {
  SessionText read;
  if (const auto rest = known_ ? std::nullopt : restOfHeader(head_)) {
    if (!head_.empty()) read.warning = name_ + ": line 1: cut short when its recording began; completed";
    read.repair = *rest;
    read.lineEnd = head_.ends_with('\r') ? "\r\n" : "\n";
    return read;
  }
  if (!known_) startLines();
  const bool cut = script_.lineOpen();
  const std::string repair = std::string(script_.discardOpen() ? "" : CutMark) + std::string(lineEnd_);
  const int lines = script_.lines();
  try {
    script_.end(ScriptReader::LastLine::Dropped);
  } catch (const ScriptError& error) {
    throw SessionError(name_ + ": " + error.what());
  }
  read.lineEnd = lineEnd_;
  if (!cut) return read;
  read.warning = name_ + ": line " + std::to_string(lines + 1) +
                 ": cut short when its recording ended; it does not count";
  if (bytes_ + repair.size() <= MaxScriptBytes) {
    read.repair = repair;
  } else {
    read.warning += " (the session is full: the line stays as it is)";
  }
  return read;
}

// The text's start is long enough, or all there is.
void SessionReader::startLines() {
  std::string_view head = withoutByteOrderMark(head_);
  if (head.ends_with("\r\n")) {
    lineEnd_ = "\r\n";
    head.remove_suffix(2);
  } else if (head.ends_with('\n')) {
    head.remove_suffix(1);
  }
  if (!isHeader(head) || !head_.ends_with('\n')) throw notASession(name_, head_);
  known_ = true;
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
