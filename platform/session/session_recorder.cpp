/*
 * Turns the input of each pass into script lines and appends them to the log once the next pass
 * begins. Steps gather in pending_ along with the count of empty passes before them; passBegins
 * then moves them either into the single held_ slot or through the two write overloads, which
 * render the text, check it against the script limits and append it. Held input goes out before
 * anything later, so the log keeps the order of input. Once ended_ is set, by end or by a failure,
 * further writes do nothing.
 */
#include "platform/session/session_recorder.h"

#include <algorithm>
#include <utility>

#include "platform/session/printable.h"
#include "platform/session/script_line.h"

namespace platform {
namespace {

// A run longer than MaxWaitCount goes on over several lines; zero waits give no text.
std::string waitLines(std::size_t waits) {
  std::string text;
  while (waits > 0) {
    const std::size_t count = std::min(waits, MaxWaitCount);
    text += count == 1 ? "wait\n" : "wait " + std::to_string(count) + "\n";
    waits -= count;
  }
  return text;
}

// A file whose lines end in "\r\n" goes on as it began, for the editors
// that show it.
std::string withLineEnds(const std::string& lines, std::string_view lineEnd) {
  if (lineEnd == "\n") return lines;
  std::string text;
  text.reserve(lines.size() + lines.size() / 8);
  for (const char c : lines) {
    if (c == '\n') {
      text += lineEnd;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

// lineEnd is kept as a view, so its characters must outlive the recorder, as a literal's do.
SessionRecorder::SessionRecorder(std::unique_ptr<SessionLog> log, ScriptSize recorded,
                                 std::string_view lineEnd)
    : log_(std::move(log)), recorded_(recorded), lineEnd_(lineEnd) {}

void SessionRecorder::passBegins() {
  if (pending_.empty() || holdBack()) return;
  writeHeld();
  write(pending_);
  pending_.clear();
}

// Takes over a pass whose whole input is one hover line. A replacement keeps the held line's waits
// and drops its own: a line held after 2 waits, then 3 empty passes and a new hover, leaves the
// new position after 2 waits. Otherwise the held line is written first and the new one takes its
// place, with merged_ back at 0.
bool SessionRecorder::holdBack() {
  if (pending_.size() != 1 || !pending_.front().hover) return false;
  Line& line = pending_.front();
  if (held_ && held_->hover->figuresDrawn == line.hover->figuresDrawn && merged_ < MaxMerged) {
    line.waits = held_->waits;
    ++merged_;
  } else {
    writeHeld();
  }
  held_ = std::move(line);
  pending_.clear();
  return true;
}

void SessionRecorder::writeHeld() {
  if (!held_) return;
  write({*held_});
  held_.reset();
  merged_ = 0;
}

void SessionRecorder::write(const std::vector<Line>& lines) {
  std::string text;
  std::size_t boundaries = 0;
  std::size_t steps = 0;
  for (const Line& line : lines) {
    text += waitLines(line.waits) + line.text + "\n";
    // The line takes a boundary of its own: 3 waits before it make 4.
    boundaries += line.waits + 1;
    steps += line.steps;
  }
  write(text, boundaries, steps);
}

void SessionRecorder::settled() { writeHeld(); }

void SessionRecorder::handedOver(const std::vector<InputStep>& steps, std::optional<ProgramState> state) {
  if (steps.empty()) {
    ++waits_;
    return;
  }
  const bool hover = state && steps.size() == 1 && steps.front().kind == InputStep::Kind::Move &&
                     !state->buttonHeld && !state->keyWaiting;
  add(steps, hover ? state : std::nullopt);
}

void SessionRecorder::handedOverToRead(const std::vector<InputStep>& steps) {
  // An empty read is no wait, since the pass goes on.
  if (!steps.empty()) add(steps);
}

// The waits before the ending input are left out: they would change nothing.
void SessionRecorder::end(std::string_view cause) {
  writeHeld();
  std::string text;
  for (const Line& line : pending_) text += "# ended by: " + line.text + "\n";
  if (!cause.empty()) text += "# ended by: " + std::string(cause) + "\n";
  pending_.clear();
  write(text, 0, 0);
  // Set after the write, which drops everything once this is true.
  ended_ = true;
  for (const std::string& notice : told_) sayOnStderr(notice);
}

void SessionRecorder::add(const std::vector<InputStep>& steps, std::optional<ProgramState> hover) {
  pending_.push_back({waits_, steps.size(), scriptLine(steps), hover});
  waits_ = 0;
}

void SessionRecorder::write(const std::string& lines, std::size_t boundaries, std::size_t steps) {
  if (ended_ || lines.empty()) return;
  const std::string text = withLineEnds(lines, lineEnd_);
  // Sized after conversion, since "\r\n" costs a byte more a line, and checked before appending,
  // so that text that does not fit is left out whole.
  if (log_->size() + text.size() > MaxScriptBytes - RepairRoom ||
      recorded_.boundaries + boundaries > MaxScriptBoundaries || recorded_.steps + steps > MaxScriptSteps) {
    stop("full: a session holds no more than a script may");
    return;
  }
  const Result<void> appended = log_->append(text);
  if (const std::string notice = log_->takeNotice(); !notice.empty()) tell(notice);
  if (!appended) {
    stop("cannot write it: " + appended.reason());
    return;
  }
  recorded_.boundaries += boundaries;
  recorded_.steps += steps;
}

void SessionRecorder::stop(const std::string& why) {
  tell(log_->name() + ": " + why + "; nothing more is recorded");
  ended_ = true;
}

void SessionRecorder::tell(const std::string& notice) {
  sayOnStderr(notice);
  told_.push_back(notice);
  if (notices_) notices_(notice);
}

KeptSession keepSession(std::unique_ptr<SessionLog> log, SessionText read) {
  // Measured first: the call's arguments are evaluated in no fixed order, and one of them moves
  // the script away.
  const ScriptSize recorded = sizeOf(read.script);
  return keepSession(std::move(log), read.warning, recorded, std::move(read.script), nullptr, read.lineEnd);
}

KeptSession keepSession(std::unique_ptr<SessionLog> log, const std::string& warning, ScriptSize recorded,
                        InputScript opening, std::unique_ptr<ScriptSource> rest, std::string_view lineEnd) {
  if (!warning.empty()) sayOnStderr(warning);
  KeptSession kept;
  kept.opening = ScriptPlayer(std::move(opening), std::move(rest));
  kept.recorder = std::make_unique<SessionRecorder>(std::move(log), recorded, lineEnd);
  return kept;
}

void record(SessionRecorder* session, const std::vector<InputStep>& steps, HandedTo when,
            const ProgramState& state) {
  if (session == nullptr) return;
  if (when == HandedTo::Read) {
    session->handedOverToRead(steps);
  } else {
    session->handedOver(steps, state);
  }
}

}  // namespace platform
