#include "platform/host/paced_input.h"

#include <algorithm>
#include <utility>

#include "platform/session/script_player.h"

namespace platform {

void PacedInput::motion(int x, int y) {
  // Only the latest place of a run of motions matters.
  if (!queue_.empty() && queue_.back().kind == Event::Kind::Motion) {
    queue_.back().x = x;
    queue_.back().y = y;
    return;
  }
  queue_.push_back({Event::Kind::Motion, x, y, 0, false, {}});
}

void PacedInput::button(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(held_.size()) || held_[button] == down) return;
  held_[button] = down;
  queue_.push_back({Event::Kind::Button, 0, 0, button, down, {}});
}

void PacedInput::letGo(int button) {
  if (button < 0 || button >= static_cast<int>(held_.size()) || !held_[button]) return;
  held_[button] = false;
  const auto last = std::find_if(queue_.rbegin(), queue_.rend(), [button](const Event& event) {
    return event.kind == Event::Kind::Button && event.button == button;
  });
  queue_.insert(last.base(), {Event::Kind::Button, 0, 0, button, false, {}});
}

void PacedInput::releaseFirst(unsigned mask) {
  for (int b = static_cast<int>(held_.size()) - 1; b >= 0; --b) {
    if ((mask & (1u << b)) != 0) queue_.push_front({Event::Kind::Button, 0, 0, b, false, {}});
  }
}

bool PacedInput::pressQueued() const {
  return std::any_of(queue_.begin(), queue_.end(),
                     [](const Event& event) { return event.kind == Event::Kind::Button && event.down; });
}

void PacedInput::bytes(std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  queue_.push_back({Event::Kind::Bytes, 0, 0, 0, false, std::move(bytes)});
}

void PacedInput::releaseButtons() {
  for (int b = 0; b < static_cast<int>(held_.size()); ++b) button(b, false);
}

bool PacedInput::beginPass(Machine& machine) {
  const bool applied = applyDue(machine);
  const bool idle = !applied && !appliedLast_ && !placed_ && queue_.empty() && machine.console.empty();
  appliedLast_ = applied;
  placed_ = false;
  return idle;
}

void PacedInput::applyAll(Machine& machine) {
  Boundary boundary;
  for (const Event& event : queue_) apply(event, boundary, machine);
  queue_.clear();
}

bool PacedInput::applyDue(Machine& machine) {
  Boundary boundary;
  bool applied = false;
  while (!queue_.empty() && due(queue_.front(), boundary, machine)) {
    apply(queue_.front(), boundary, machine);
    queue_.pop_front();
    applied = true;
  }
  return applied;
}

// Whether the event at the queue's front may be handed over at this pass
// boundary. The loop reads the keyboard, then the mouse, once a pass; what
// reaches it in one go it may read in the wrong order or not tell apart, so
// an event waits for the next boundary when it could hide another:
// - A motion never waits: only where the pointer ends up matters.
// - A button change waits if this boundary already handed over a motion, so
//   that a press lands where the pointer went, not where it was; or another
//   button change; or while the last change of the left or right button has
//   not been read yet by both the position request (function 3) and the
//   release request (function 6), else a quick click would be pressed and
//   released before the loop saw it. The middle button needs no such wait:
//   the loop reads it only through function 3, which every pass makes, so
//   one change a boundary is enough for it to see each one.
// - A key waits until the console's last key was read, and if this boundary
//   handed over a mouse change: the loop reads the keyboard first and would
//   act on the key before the mouse change that came ahead of it.
bool PacedInput::due(const Event& event, const Boundary& boundary, const Machine& machine) {
  switch (event.kind) {
    case Event::Kind::Motion:
      return true;
    case Event::Kind::Button:
      return !boundary.moved && !boundary.buttonChanged && machine.mouse.changeSeen(MouseDriver::Left) &&
             machine.mouse.changeSeen(MouseDriver::Right);
    case Event::Kind::Bytes:
      return machine.console.empty() && !boundary.moved && !boundary.buttonChanged;
  }
  return false;
}

// Every step goes through the same hand-over as a replayed script's, so that
// the steps kept are exactly what the program was given.
void PacedInput::apply(const Event& event, Boundary& boundary, Machine& machine) {
  switch (event.kind) {
    case Event::Kind::Motion:
      if (event.x == machine.mouse.x() && event.y == machine.mouse.y()) return;
      boundary.moved = true;
      break;
    case Event::Kind::Button:
      boundary.buttonChanged = true;
      break;
    case Event::Kind::Bytes:
      break;
  }
  handedOver_.push_back(stepOf(event));
  applyStep(handedOver_.back(), machine);
}

InputStep PacedInput::stepOf(const Event& event) {
  InputStep step;
  step.x = event.x;
  step.y = event.y;
  step.button = event.button;
  switch (event.kind) {
    case Event::Kind::Motion:
      step.kind = InputStep::Kind::Move;
      break;
    case Event::Kind::Button:
      step.kind = event.down ? InputStep::Kind::Press : InputStep::Kind::Release;
      break;
    case Event::Kind::Bytes:
      step.kind = InputStep::Kind::Bytes;
      step.bytes = event.bytes;
      break;
  }
  return step;
}

}  // namespace platform
