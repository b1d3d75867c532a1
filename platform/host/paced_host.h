#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/paced_input.h"
#include "platform/session/input_script.h"
#include "platform/session/script_player.h"
#include "platform/session/session_recorder.h"

namespace platform {

// What every interactive host (a window, a page) shares: its session's
// opening replayed first, pass by pass and without presenting, as the
// headless host would, so the picture opens as that input left it; then the
// host's input handed to the loop at its pace, kept when there is a
// recorder, and a wait for more once the loop has nothing left to notice.
// The page's host (platform/web/web_host.*) is the short one to read first;
// what a desktop asks for of every window is DesktopHost's (desktop_host.h).
//
// A host must supply:
//   - openHostScreen() and closeHostScreen(): its window or canvas, made and
//     gone again; the second only ever follows a first that succeeded.
//   - screenOpen(): whether that screen is there.
//   - presentAndWait(): the picture shown, then a return once an event may
//     have come; while untilRested() gives a time, a wait no longer than
//     that, and settleSession() when it passes without an event.
//   - showNotice(): what the user must know (a session no longer kept,
//     where a picture went), shown where the user looks.
//   - its events handed to input_ (motions, buttons, bytes), as they come or
//     when takeEvents() is called.
// A host may supply:
//   - takeEvents(), presentIfDue(), placeSystemPointer(), handedOver(),
//     openingGoesOn(), waitForOpening().
//   - On a desktop: endAtSignals() from its constructor, endIfSignalled()
//     before each event it handles; DesktopHost does the rest a window
//     does alike (its keys, its title, its close).
// The rest is done here: the session ended when the screen closes, with the
// cause when one ended the program; a session file made for this start
// withdrawn when no screen opens; the notices about the session shown with
// showNotice().
class PacedHost : public Host {
 public:
  explicit PacedHost(KeptSession session);

  Result<void> openScreen() final;
  void closeScreen() final;
  void beginPass() override;
  void waitForByte() final;

  // What the user is told about. That the session is opening is said once
  // its opening takes a while, and taken back (an empty text) once it is
  // over; that the window cannot show the screen, until it can again; that
  // the window's frame cannot be drawn as asked for.
  enum class Notice { Session, Picture, Opening, Showing, Frame };

 protected:
  virtual Result<void> openHostScreen() = 0;
  virtual void closeHostScreen() = 0;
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
  // The opening has replayed for a while: the host takes in what cannot
  // wait (a close above all) and lets its own events run. Input it takes
  // waits in input_ until the opening is over.
  virtual void openingGoesOn() {}
  // The opening has replayed all of its session that has come so far (the
  // page's still comes from its storage): returns once more may have come.
  // A host whose sessions come whole never waits.
  virtual void waitForOpening() {}
  // What was handed over, once it is kept.
  virtual void handedOver(const std::vector<InputStep>& /*steps*/, HandedTo /*when*/) {}
  // A notice about the session stays; one about a picture gives way to the
  // next.
  virtual void showNotice(Notice about, const std::string& text) = 0;

  // From now on SIGTERM, SIGINT and SIGHUP end the program (ending_signals.h),
  // its session ended with the signal as the cause; while the screen is open,
  // wake, called from the signals' own thread, ends presentAndWait's wait.
  // REQUIRES: no screen opened yet.
  void endAtSignals(void (*wake)());
  // A signal taken ends the program here, before the next event is seen.
  void endIfSignalled();
  // The program ends in the pass under way by cause (the window closing),
  // after seeing all it was handed; the screen closes as at any end.
  [[noreturn]] void endBy(std::string_view cause);
  // The session holds input back (a pointer on the move) until the host
  // settles it, once no input has reached the program for a while: how long
  // that still is, or none when the session holds nothing. Motion that
  // reaches no screen pixel of its own (a hand resting on the mouse, a
  // window scaled up) does not count, or the place would never be kept.
  std::optional<std::chrono::milliseconds> untilRested() const;
  void settleSession();

  PacedInput input_;

 private:
  void pointerPlaced(int x, int y) final;
  // Hands the input due to the driver and the console; true when idle.
  bool handOver();
  void keep(HandedTo when);
  // A pass of the opening was replayed.
  void answerWhileOpening();
  void openingOver();
  // The program ends in the pass under way: by the input of that pass when
  // it ended by itself; otherwise by cause.
  void endSession(std::string_view cause = {});
  [[noreturn]] void endAtSignal();

  ScriptPlayer opening_;
  bool opened_ = false;  // the opening is over
  std::uint32_t openingPasses_ = 0;
  std::chrono::steady_clock::time_point nextAnswer_;  // while the opening replays
  bool toldOpening_ = false;
  std::unique_ptr<SessionRecorder> session_;
  void (*signalWake_)() = nullptr;
  std::chrono::steady_clock::time_point lastInput_;
};

}  // namespace platform
