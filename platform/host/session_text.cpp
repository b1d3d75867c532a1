#include "platform/host/session_text.h"

#include <algorithm>

namespace platform {
namespace {

int lineCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

SessionText readSession(std::string_view text, const std::string& name) {
  SessionText read;
  if (text.size() < SessionHeader.size() && SessionHeader.starts_with(text)) {
    if (!text.empty()) read.warning = name + ": line 1: cut short when its recording began; completed";
    read.repair = SessionHeader.substr(text.size());
    return read;
  }
  if (!text.starts_with(SessionHeader)) {
    throw SessionError(name + ": line 1: not a diagram session (its first line is not \"" +
                       std::string(SessionHeader.substr(0, SessionHeader.size() - 1)) + "\")");
  }
  const std::size_t lastEnd = text.rfind('\n');
  const std::size_t wholeLines = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
  try {
    read.script = parseInputScript(text.substr(0, wholeLines));
  } catch (const ScriptError& error) {
    throw SessionError(name + ": " + error.what());
  }
  if (wholeLines == text.size()) return read;
  read.warning = name + ": line " + std::to_string(lineCount(text) + 1) +
                 ": cut short when its recording ended; it does not count";
  read.repair = "\n" + std::string(DiscardLine);
  return read;
}

}  // namespace platform
