#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A replayable session for the headless host: the steps on line n are
// applied together at the n-th pass boundary. The format is described in
// docs/input-script.md.
struct InputStep {
  enum class Kind { Bytes, Move, Press, Release };
  Kind kind = Kind::Bytes;
  std::vector<std::uint8_t> bytes;  // Bytes
  int x = 0;                        // Move
  int y = 0;
  int button = 0;  // Press, Release: an index of ButtonNames
};

// The buttons as scripts name them, by a step's button.
inline constexpr std::string_view ButtonNames[] = {"left", "right", "middle"};

struct InputScript {
  // boundaries[i] holds the steps applied at pass boundary i + 1; an empty
  // entry lets a pass go by with nothing new.
  std::vector<std::vector<InputStep>> boundaries;
};

// The most a script may hold: bytes in its file, pass boundaries (a wait
// counts its boundaries, at most MaxWaitCount on one line) and steps, so that
// its memory stays bounded too.
inline constexpr std::size_t MaxWaitCount = 1'000'000;
inline constexpr std::size_t MaxScriptBytes = 64 * 1024 * 1024;
inline constexpr std::size_t MaxScriptBoundaries = 4'000'000;
inline constexpr std::size_t MaxScriptSteps = 4'000'000;

struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& message);
  int line;
};

// Throws ScriptError naming the first line it cannot read. Takes time in
// proportion to the length of the text.
InputScript parseInputScript(std::string_view text);
// Throws ScriptError (line 0, the message naming the path and the reason)
// when the file cannot be read, is a directory or a device, or holds more
// than MaxScriptBytes; a regular file that large is refused unread.
InputScript readInputScript(const std::string& path);

}  // namespace platform
