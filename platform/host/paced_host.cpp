#include "platform/host/paced_host.h"

#include <utility>

namespace platform {

PacedHost::PacedHost(KeptSession session)
    : opening_(std::move(session.opening)), session_(std::move(session.recorder)) {}

// The loop polls without pause; once a whole pass has found nothing new, the
// next input is all that can change anything, so the pass waits for it here.
void PacedHost::beginPass() {
  if (!screenOpen() || opening_.beginPass(machine_)) return;
  takeEvents();
  // Once new input is handed over, the cursor may already show it while the
  // drawing does not yet.
  presentIfDue();
  // The pass before is over, so its input counts: kept before any wait, once
  // the picture is on its way.
  if (session_) session_->passBegins();
  while (handOver()) {
    presentAndWait();
    takeEvents();
  }
  keep(HandedTo::PassBoundary);
}

void PacedHost::waitForByte() {
  if (opening_.untilByte(machine_)) return;
  while (screenOpen()) {
    takeEvents();
    watchingCursor([this] { input_.applyAll(machine_); });
    keep(HandedTo::Read);
    if (!machine_.console.empty()) return;
    presentAndWait();
  }
}

void PacedHost::endSession(std::string_view cause) {
  if (!session_) return;
  if (!cause.empty()) session_->passBegins();
  session_->end(cause);
  session_.reset();
}

bool PacedHost::sessionHolds() const { return session_ && session_->holding(); }

void PacedHost::settleSession() {
  if (session_) session_->settled();
}

void PacedHost::tellSessionTo(SessionRecorder::Notices notices) {
  if (session_) session_->tellTo(std::move(notices));
}

// While the opening is replayed the pointer is the session's, not the user's.
void PacedHost::pointerPlaced(int x, int y) {
  if (!screenOpen() || !opening_.spent()) return;
  placeSystemPointer(x, y);
  input_.pointerPlaced();
}

bool PacedHost::handOver() {
  bool idle = false;
  watchingCursor([this, &idle] { idle = input_.beginPass(machine_); });
  return idle;
}

void PacedHost::keep(HandedTo when) {
  const std::vector<InputStep> steps = input_.takeHandedOver();
  record(session_.get(), steps, when,
         {figuresDrawn(), machine_.mouse.buttonsHeld() != 0, !machine_.console.empty()});
  handedOver(steps, when);
}

}  // namespace platform
