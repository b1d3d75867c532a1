/*
 * Plays script lines into the console and mouse, one per pass boundary, or several when a read
 * needs a byte. Each line applied is followed by a refill, so a spent piece is replaced at once.
 */
#include "platform/session/script_player.h"

#include <utility>

namespace platform {

void applyStep(const InputStep& step, Machine& machine) {
  switch (step.kind) {
    case InputStep::Kind::Bytes:
      for (const std::uint8_t byte : step.bytes) machine.console.push(byte);
      return;
    case InputStep::Kind::Move:
      machine.mouse.placePointer(step.x, step.y);
      return;
    case InputStep::Kind::Press:
      machine.mouse.setButton(step.button, true);
      return;
    case InputStep::Kind::Release:
      machine.mouse.setButton(step.button, false);
      return;
  }
}

ScriptPlayer::ScriptPlayer(InputScript script, std::unique_ptr<ScriptSource> rest)
    : script_(std::move(script)), rest_(std::move(rest)) {
  refill();
}

bool ScriptPlayer::waiting() {
  if (ready() || !rest_) return false;
  refill();
  // The refill may have brought lines or dropped an ended source; neither is waiting.
  return !ready() && rest_;
}

bool ScriptPlayer::beginPass(Machine& machine) {
  if (!ready()) return false;
  applyNext(machine);
  return true;
}

bool ScriptPlayer::untilByte(Machine& machine) {
  while (machine.console.empty() && ready()) applyNext(machine);
  return !machine.console.empty();
}

void ScriptPlayer::append(const InputScript& script) {
  auto& boundaries = script_.boundaries;
  boundaries.insert(boundaries.end(), script.boundaries.begin(), script.boundaries.end());
}

void ScriptPlayer::applyNext(Machine& machine) {
  for (const InputStep& step : script_.boundaries[next_++]) applyStep(step, machine);
  // Must follow the loop, since a refill replaces the script whose steps the loop walks.
  refill();
}

void ScriptPlayer::refill() {
  if (!rest_ || ready()) return;
  script_ = rest_->next();
  next_ = 0;
  // An empty piece ends the script only if nothing comes later; dropping the source lets spent()
  // turn true.
  if (!ready() && !rest_->comesLater()) rest_.reset();
}

}  // namespace platform
