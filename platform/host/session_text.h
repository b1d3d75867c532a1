#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/host/input_script.h"

namespace platform {

// Why a session cannot be used; the message names it, and the line where
// there is one.
struct SessionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The first line of every session; text that begins otherwise was written
// by something else.
inline constexpr std::string_view SessionHeader =
    "# diagram session: the editor's input, pass by pass (docs/input-script.md)\n";

// Written after a line that a crash cut short: the line stays but no longer
// counts.
inline constexpr std::string_view DiscardLine =
    "discard  # the line above was cut short when its recording ended\n";
// The most a repair appends to a file that holds the header: the line end
// and the discard. A recorder keeps that much room, so that a session cut
// short at its fullest still opens once repaired.
inline constexpr std::size_t RepairRoom = 1 + DiscardLine.size();

// What a session's text holds, read as a program opening it does.
struct SessionText {
  InputScript script;
  // Empty, or why a line cut short does not count.
  std::string warning;
  // What to append before anything else, so that the text reads the same
  // on every later opening: the header (or the rest of one cut short), or a
  // discard after a last line cut short.
  std::string repair;
};

// name: what messages call the session. Throws SessionError when the text
// is not a session.
SessionText readSession(std::string_view text, const std::string& name);

}  // namespace platform
