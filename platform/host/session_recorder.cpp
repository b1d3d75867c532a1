/*
 * Turns the input handed to a program into session lines. Input is held in pending_ until the next
 * pass begins and only then written as script; what is still held at the end goes in as "# ended
 * by:" lines instead. After the end, or once an append fails, nothing more is written.
 */
#include "platform/host/session_recorder.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/script_line.h"

namespace platform {
namespace {

// The most that one wait line may count.
constexpr std::size_t MaxWait = 1'000'000;

// Splits a large count over several lines: 2,500,000 gives "wait 1000000" twice, then "wait
// 500000". Zero gives no text.
std::string waitLines(std::size_t waits) {
  std::string text;
  while (waits > 0) {
    const std::size_t count = std::min(waits, MaxWait);
    text += count == 1 ? "wait\n" : "wait " + std::to_string(count) + "\n";
    waits -= count;
  }
  return text;
}

}  // namespace

void SessionRecorder::passBegins() {
  if (pending_.empty()) return;
  std::string text;
  for (const Line& line : pending_) text += waitLines(line.waits) + line.steps + "\n";
  pending_.clear();
  write(text);
}

void SessionRecorder::handedOver(const std::vector<InputStep>& steps) {
  if (steps.empty()) {
    ++waits_;
    return;
  }
  add(steps);
}

// Unlike handedOver, an empty hand-over here does not count as a wait.
void SessionRecorder::handedOverToRead(const std::vector<InputStep>& steps) {
  if (!steps.empty()) add(steps);
}

// The waits before the ending input are left out: they would change nothing.
void SessionRecorder::end(std::string_view cause) {
  std::string text;
  for (const Line& line : pending_) text += "# ended by: " + line.steps + "\n";
  if (!cause.empty()) text += "# ended by: " + std::string(cause) + "\n";
  pending_.clear();
  write(text);
  ended_ = true;
}

void SessionRecorder::add(const std::vector<InputStep>& steps) {
  // The line carries the waits counted since the one before it, so the count restarts.
  pending_.push_back({waits_, scriptLine(steps)});
  waits_ = 0;
}

void SessionRecorder::write(const std::string& text) {
  if (ended_ || text.empty()) return;
  std::string reason;
  if (file_->append(text, reason)) return;
  std::fprintf(stderr, "diagram: %s: cannot write it: %s; nothing more is recorded\n", file_->path().c_str(),
               reason.c_str());
  ended_ = true;
}

}  // namespace platform
