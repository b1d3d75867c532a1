#pragma once

#include <cstddef>
#include <string_view>

// How a replay of script text through the whole program ended.
enum class ReplayEnd {
  Unreadable,  // the text is no script
  Quit,        // Esc with no tool ended the program
  InputEnded,  // the script ran out with the program still running
};

// Reads text as a session (aborting where the reader's repair breaks its
// promise), or else as a headless input script, and, when it reads, runs the
// program with it from start-up on a fresh headless host, through at most
// maxBoundaries of its pass boundaries.
ReplayEnd replayScript(std::string_view text, std::size_t maxBoundaries);

inline constexpr std::size_t FuzzBoundaries = 4000;
