/*
 * Plays a script of input steps into the mouse driver and the console, one boundary at a time.
 * beginPass hands over one boundary, while untilByte hands over as many as it takes for the
 * console to have a byte. When the script at hand is used up, refill fetches the next from the
 * source, if there is one.
 */
#include "platform/host/script_player.h"

#include <utility>

namespace platform {

void applyStep(const InputStep& step, MouseDriver& mouse, Console& console) {
  switch (step.kind) {
    case InputStep::Kind::Bytes:
      for (const std::uint8_t byte : step.bytes) console.push(byte);
      return;
    case InputStep::Kind::Move:
      mouse.placePointer(step.x, step.y);
      return;
    case InputStep::Kind::Press:
      mouse.setButton(step.button, true);
      return;
    case InputStep::Kind::Release:
      mouse.setButton(step.button, false);
      return;
  }
}

ScriptPlayer::ScriptPlayer(InputScript script, std::unique_ptr<ScriptSource> rest)
    : script_(std::move(script)), rest_(std::move(rest)) {
  refill();
}

bool ScriptPlayer::beginPass(MouseDriver& mouse, Console& console) {
  if (spent()) return false;
  applyNext(mouse, console);
  return true;
}

bool ScriptPlayer::untilByte(MouseDriver& mouse, Console& console) {
  while (console.empty() && !spent()) applyNext(mouse, console);
  return !console.empty();
}

// Goes behind what is still to be played; next_ stays where it is.
void ScriptPlayer::append(const InputScript& script) {
  auto& boundaries = script_.boundaries;
  boundaries.insert(boundaries.end(), script.boundaries.begin(), script.boundaries.end());
}

void ScriptPlayer::applyNext(MouseDriver& mouse, Console& console) {
  for (const InputStep& step : script_.boundaries[next_++]) applyStep(step, mouse, console);
  // Only after the loop, because refill replaces the script_ whose steps the loop reads.
  refill();
}

void ScriptPlayer::refill() {
  if (!rest_ || !spent()) return;
  script_ = rest_->next();
  next_ = 0;
  // A script with no boundaries marks the end of the source, which is not asked again.
  if (spent()) rest_.reset();
}

}  // namespace platform
