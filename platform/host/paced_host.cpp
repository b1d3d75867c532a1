#include "platform/host/paced_host.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/host/ending_signals.h"

namespace platform {
namespace {

// How long no input reaches the program before the session keeps the
// pointer's place.
constexpr std::chrono::milliseconds PointerRest(100);
// How long the host goes without answering at most while the session's
// opening replays, and how many passes go by between two looks at the
// clock: a pass of the opening may take well under a microsecond.
constexpr std::chrono::milliseconds OpeningAnswers(50);
constexpr std::uint32_t PassesBetweenLooks = 16;

}  // namespace

PacedHost::PacedHost(KeptSession session)
    : opening_(std::move(session.opening)), session_(std::move(session.recorder)) {
  if (session_) session_->tellTo([this](const std::string& notice) { showNotice(Notice::Session, notice); });
}

Result<void> PacedHost::openScreen() {
  Result<void> opened = openHostScreen();
  if (!opened) {
    if (session_) session_->withdraw();
    return opened;
  }
  setSignalWaker(signalWake_);
  return opened;
}

// The input of the pass under way ended the program, unless a cause did.
void PacedHost::closeScreen() {
  if (!screenOpen()) return;
  endSession();
  closeHostScreen();
  setSignalWaker(nullptr);
  if (const int signal = endingSignal()) endBySignal(signal);
}

// The loop polls without pause; once a whole pass has found nothing new, the
// next input is all that can change anything, so the pass waits for it here.
// A signal ends the program at a pass boundary too, where replaying the
// session's opening reads no event: the pass before has seen all it was
// handed.
void PacedHost::beginPass() {
  if (!screenOpen()) return;
  endIfSignalled();
  while (opening_.waiting()) waitForOpening();
  if (opening_.beginPass(machine_)) {
    answerWhileOpening();
    return;
  }
  if (!opened_) openingOver();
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
  for (;;) {
    if (opening_.untilByte(machine_)) return;
    if (!opening_.waiting()) break;
    waitForOpening();
  }
  if (!opened_) openingOver();
  while (screenOpen()) {
    takeEvents();
    watchingCursor([this] { input_.applyAll(machine_); });
    keep(HandedTo::Read);
    if (!machine_.console.empty()) return;
    presentAndWait();
  }
}

// Taken from the host's constructor on, before it starts any thread of its
// own; a host that never asks (the page's) has no thread for them.
void PacedHost::endAtSignals(void (*wake)()) {
  takeEndingSignals();
  signalWake_ = wake;
}

void PacedHost::endIfSignalled() {
  if (endingSignal() != 0) endAtSignal();
}

void PacedHost::endAtSignal() {
  const int signal = endingSignal();
  endSession("signal " + std::to_string(signal));
  closeScreen();
  endBySignal(signal);
}

void PacedHost::endBy(std::string_view cause) {
  endSession(cause);
  closeScreen();
  std::exit(0);
}

void PacedHost::endSession(std::string_view cause) {
  if (!session_) return;
  if (!cause.empty()) session_->passBegins();
  session_->end(cause);
  session_.reset();
}

std::optional<std::chrono::milliseconds> PacedHost::untilRested() const {
  if (!session_ || !session_->holding()) return std::nullopt;
  const auto left = PointerRest - (std::chrono::steady_clock::now() - lastInput_);
  return std::max(std::chrono::milliseconds::zero(), std::chrono::ceil<std::chrono::milliseconds>(left));
}

void PacedHost::settleSession() {
  if (session_) session_->settled();
}

// While the opening is replayed the pointer is the session's, not the user's.
void PacedHost::pointerPlaced(int x, int y) {
  if (!screenOpen() || !opening_.spent()) return;
  placeSystemPointer(x, y);
  input_.pointerPlaced();
}

// However long the opening, the host answers a close, the page its own
// events, every little while; nothing is shown or handed over meanwhile.
void PacedHost::answerWhileOpening() {
  if (++openingPasses_ % PassesBetweenLooks != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (nextAnswer_ == std::chrono::steady_clock::time_point{}) nextAnswer_ = now + OpeningAnswers;
  if (now < nextAnswer_) return;
  nextAnswer_ = now + OpeningAnswers;
  openingGoesOn();
  if (!toldOpening_) showNotice(Notice::Opening, "opening the session");
  toldOpening_ = true;
}

// The opening leaves the program as the session left it, perhaps in the
// middle of a drag, whose button nobody holds any more: its release comes
// first, where the session left the pointer, and is kept as any input is,
// so that the element is made where the user left it.
void PacedHost::openingOver() {
  opened_ = true;
  if (toldOpening_) showNotice(Notice::Opening, "");
  input_.releaseFirst(static_cast<unsigned>(machine_.mouse.buttonsHeld()));
}

bool PacedHost::handOver() {
  bool idle = false;
  watchingCursor([this, &idle] { idle = input_.beginPass(machine_); });
  return idle;
}

void PacedHost::keep(HandedTo when) {
  const std::vector<InputStep> steps = input_.takeHandedOver();
  if (!steps.empty()) lastInput_ = std::chrono::steady_clock::now();
  record(session_.get(), steps, when,
         {figuresDrawn(), machine_.mouse.buttonsHeld() != 0, !machine_.console.empty()});
  handedOver(steps, when);
}

}  // namespace platform
