#pragma once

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
  int button = 0;  // Press, Release: 0 left, 1 right, 2 middle
};

struct InputScript {
  // boundaries[i] holds the steps applied at pass boundary i + 1; an empty
  // entry lets a pass go by with nothing new.
  std::vector<std::vector<InputStep>> boundaries;
};

struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& message);
  int line;
};

// Throws ScriptError naming the first line it cannot read.
InputScript parseInputScript(std::string_view text);
// Throws ScriptError (line 0) when the file cannot be read.
InputScript readInputScript(const std::string& path);

}  // namespace platform
