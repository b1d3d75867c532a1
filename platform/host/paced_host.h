#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/paced_input.h"
#include "platform/session/input_script.h"
#include "platform/session/script_player.h"
#include "platform/session/session_recorder.h"

namespace platform {

// What an interactive host (a window, a page) shares: its session's opening
// replayed first, pass by pass and without presenting, as the headless host
// would, so the picture opens as that input left it; then the host's input
// handed to the loop at its pace, kept when there is a recorder, and a wait
// for more once the loop has nothing left to notice. A host supplies how it
// takes its events and how it presents and waits.
class PacedHost : public Host {
 public:
  explicit PacedHost(KeptSession session);

  void beginPass() override;
  void waitForByte() final;

 protected:
  // Graphics mode is on: there is input to come.
  virtual bool screenOpen() const = 0;
  // Queues the events the host has gathered; a host whose events queue
  // themselves as they come has none.
  virtual void takeEvents() {}
  // Between passes the picture is whole; a host may show it if it is due.
  virtual void presentIfDue() {}
  // The loop has nothing left to notice: shows the picture, then returns
  // once an event may have come.
  virtual void presentAndWait() = 0;
  // The program placed the pointer; a host that can moves the system's too.
  // Otherwise the cursor alone shows the new place.
  virtual void placeSystemPointer(int /*x*/, int /*y*/) {}
  // What was handed over, once it is kept.
  virtual void handedOver(const std::vector<InputStep>& /*steps*/, HandedTo /*when*/) {}

  // The program ends in the pass under way: by the input of that pass when
  // it ended by itself; otherwise by cause (the window closing, a signal),
  // after seeing all it was handed.
  void endSession(std::string_view cause = {});
  // The session holds input back (a pointer on the move) until the host
  // settles it, once the input rests.
  bool sessionHolds() const;
  void settleSession();
  // Where the user is told what became of the session, when there is one.
  void tellSessionTo(SessionRecorder::Notices notices);

  PacedInput input_;

 private:
  void pointerPlaced(int x, int y) final;
  // Hands the input due to the driver and the console; true when idle.
  bool handOver();
  void keep(HandedTo when);

  ScriptPlayer opening_;
  std::unique_ptr<SessionRecorder> session_;
};

}  // namespace platform
