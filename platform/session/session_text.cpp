#include "platform/session/session_text.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

SessionError notASession(const std::string& name) {
  return SessionError(name + ": line 1: not a diagram session (its first line is not \"" +
                      std::string(SessionHeader.substr(0, SessionHeader.size() - 1)) + "\")");
}

}  // namespace

SessionError sessionTooLong(const std::string& name) {
  return SessionError(name + ": longer than a script may be (" + std::to_string(MaxScriptBytes >> 20) +
                      " MiB)");
}

namespace {

constexpr std::size_t LongestHeader =
    std::max_element(SessionHeaders.begin(), SessionHeaders.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
        ->size();

// The newest header that text cut short within its first line was the start of.
std::optional<std::string_view> headerBegunBy(std::string_view head) {
  for (const std::string_view header : SessionHeaders) {
    if (header.starts_with(head)) return header;
  }
  return std::nullopt;
}

}  // namespace

SessionText readSession(std::string_view text, const std::string& name) {
  SessionReader reader(name);
  reader.read(text);
  SessionText read = reader.end();
  read.script = reader.take();
  return read;
}

void SessionReader::read(std::string_view piece) {
  if (!known_) {
    piece.remove_prefix(takeHead(piece));
    if (!head_.ends_with('\n') && head_.size() < LongestHeader) return;
    startLines();
  }
  readLines(piece);
}

// The first line, or as much as the longest header, whichever ends first.
std::size_t SessionReader::takeHead(std::string_view piece) {
  const std::size_t end = piece.find('\n');
  const std::size_t line = end == std::string_view::npos ? piece.size() : end + 1;
  const std::size_t taken = std::min(line, LongestHeader - head_.size());
  head_.append(piece.substr(0, taken));
  return taken;
}

SessionText SessionReader::end() {
  SessionText read;
  if (const auto begun = known_ ? std::nullopt : headerBegunBy(head_)) {
    if (!head_.empty()) read.warning = name_ + ": line 1: cut short when its recording began; completed";
    read.repair = begun->substr(head_.size());
    return read;
  }
  if (!known_) startLines();
  const bool cut = script_.lineOpen();
  const int lines = script_.lines();
  try {
    script_.end(ScriptReader::LastLine::Dropped);
  } catch (const ScriptError& error) {
    throw SessionError(name_ + ": " + error.what());
  }
  if (!cut) return read;
  read.warning = name_ + ": line " + std::to_string(lines + 1) +
                 ": cut short when its recording ended; it does not count";
  read.repair = "\n" + std::string(DiscardLine);
  return read;
}

// The text's start is long enough, or all there is.
void SessionReader::startLines() {
  if (std::find(SessionHeaders.begin(), SessionHeaders.end(), head_) == SessionHeaders.end()) {
    throw notASession(name_);
  }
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
