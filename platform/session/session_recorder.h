#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/input_script.h"
#include "platform/session/script_player.h"
#include "platform/session/session_log.h"
#include "platform/session/session_text.h"

namespace platform {

// What the program had come to by a pass boundary, as far as telling a pass
// that only moved the pointer goes.
struct ProgramState {
  std::uint32_t figuresDrawn = 0;  // since it started
  bool buttonHeld = false;
  bool keyWaiting = false;  // in the console, unread
};

// Writes what a host hands over to the program into its session log, one
// line a pass boundary as the headless host replays them. A pass's input is
// written once the next pass begins, so the input that ended the program is
// known, and kept only as a comment. The log never grows past what a script
// may hold, less the room a repair may take, so that it can always be opened
// again, even cut short: a full session records no more, with a warning.
//
// A session grows with what the user does, not with how long the pointer
// moves: a pass whose only input moved the pointer, no button held and no
// key waiting, is held back; when the next pass's input only moves it too
// and nothing was drawn meanwhile, the held pass and the passes after it
// saw nothing the later one does not replace (the tools only note where the
// pointer is), so they are left out. What is held is written with the next
// other input, once the host says the input rests, at the end, or after
// MaxMerged passes were left out, so that a crash loses at most that much
// of the pointer's path and never anything drawn.
class SessionRecorder final {
 public:
  // recorded: what the log holds so far; lineEnd: how its lines end.
  SessionRecorder(std::unique_ptr<SessionLog> log, ScriptSize recorded, std::string_view lineEnd = "\n");

  // The loop went on to another pass: the input of the one before counts.
  void passBegins();
  // What a pass boundary handed over; none: a pass with nothing new. state:
  // as the steps left the program; without it, no pass is left out.
  void handedOver(const std::vector<InputStep>& steps, std::optional<ProgramState> state = {});
  // The input rests: what is held is written.
  void settled();
  bool holding() const { return held_.has_value(); }
  // What a read that found no byte was handed within the pass.
  void handedOverToRead(const std::vector<InputStep>& steps);
  // The program ends in this pass, by the input it was handed or, when one
  // is given, by cause. Nothing is recorded after. What the user was told
  // about the session is said again, for a user who looks only now.
  void end(std::string_view cause = {});

  // Where the user is told what became of the session (recording stopped,
  // the file made again), besides standard error: a window's title, say.
  using Notices = std::function<void(const std::string&)>;
  void tellTo(Notices notices) { notices_ = std::move(notices); }
  // For a log read as its opening replays it: once read, how much it holds
  // and how its lines end, before anything is recorded.
  void goOnFrom(ScriptSize recorded, std::string_view lineEnd) {
    recorded_ = recorded;
    lineEnd_ = lineEnd;
  }
  // No screen opened: the log goes again if it was made for this start.
  void withdraw() { log_->withdraw(); }

 private:
  static constexpr std::size_t MaxMerged = 250;

  struct Line {
    std::size_t waits;  // boundaries with nothing new before it
    std::size_t steps;
    std::string text;
    std::optional<ProgramState> hover;  // when it only moved the pointer
  };

  void add(const std::vector<InputStep>& steps, std::optional<ProgramState> hover = {});
  // The pass's input is one hover line that may replace the one held.
  bool holdBack();
  void writeHeld();
  void write(const std::vector<Line>& lines);
  // boundaries and steps: how many text adds.
  void write(const std::string& lines, std::size_t boundaries, std::size_t steps);
  void stop(const std::string& why);
  void tell(const std::string& notice);

  std::unique_ptr<SessionLog> log_;
  ScriptSize recorded_;  // in the log
  std::string_view lineEnd_;
  std::size_t waits_ = 0;
  std::vector<Line> pending_;  // the pass under way
  std::optional<Line> held_;
  std::size_t merged_ = 0;  // passes left out since the last write
  bool ended_ = false;
  Notices notices_;
  std::vector<std::string> told_;
};

// A session to go on with: the input it holds, which a host replays before
// it shows anything, and the recorder that appends to it.
struct KeptSession {
  ScriptPlayer opening;
  std::unique_ptr<SessionRecorder> recorder;
};

// read: what log holds, read when it was opened; its warning is printed.
KeptSession keepSession(std::unique_ptr<SessionLog> log, SessionText read);
// A session read in pieces: recorded is how much log holds; opening and
// then rest play it again; lineEnd: how its lines end.
KeptSession keepSession(std::unique_ptr<SessionLog> log, const std::string& warning, ScriptSize recorded,
                        InputScript opening, std::unique_ptr<ScriptSource> rest,
                        std::string_view lineEnd = "\n");

// What the host handed over since it last asked, for the session when there
// is one: at a pass boundary, or to a read that found no byte.
enum class HandedTo { PassBoundary, Read };
void record(SessionRecorder* session, const std::vector<InputStep>& steps, HandedTo when,
            const ProgramState& state);

}  // namespace platform
