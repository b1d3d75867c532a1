/*
 * Turns input steps into short text, and a whole script into one string per boundary with that
 * boundary's steps joined in order.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/session/input_script.h"

// A step as text, so that a table row reads like the script it comes from.
inline std::string describe(const platform::InputStep& step) {
  switch (step.kind) {
    case platform::InputStep::Kind::Bytes: {
      std::string text = "bytes";
      // to_string takes the byte as an int, so 27 and 91 give "bytes 27 91".
      for (const std::uint8_t byte : step.bytes) text += " " + std::to_string(byte);
      return text;
    }
    case platform::InputStep::Kind::Move:
      return "move " + std::to_string(step.x) + " " + std::to_string(step.y);
    case platform::InputStep::Kind::Press:
      return "press " + std::to_string(step.button);
    case platform::InputStep::Kind::Release:
      return "release " + std::to_string(step.button);
  }
  return "?";
}

inline std::vector<std::string> describe(const platform::InputScript& script) {
  std::vector<std::string> boundaries;
  for (const auto& steps : script.boundaries) {
    std::string text;
    // No step's text is empty, so only the first goes without a separator; a boundary without
    // steps still adds an empty string, keeping indices matched.
    for (const platform::InputStep& step : steps) text += (text.empty() ? "" : "; ") + describe(step);
    boundaries.push_back(text);
  }
  return boundaries;
}
