/*
 * Starts the editor and the replay program as child processes and checks the output of a refused
 * run. Both starters set the arguments themselves, replacing those in the caller's options, and
 * keep its other settings.
 */
#include "tests/app/program_runs.h"

#include <gtest/gtest.h>

ChildOutcome withoutDisplay(const std::vector<std::string>& arguments, ChildProcess::Options options) {
  options.environment.push_back("SDL_VIDEODRIVER=offscreen");
  options.unset.insert(options.unset.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
  options.arguments = arguments;
  return runToEnd(DIAGRAM, options);
}

ChildOutcome replayFile(const std::string& script, const std::string& png, ChildProcess::Options options) {
  options.arguments = {script, png};
  return runToEnd(DIAGRAM_REPLAY, options);
}

// Puts a space before each argument, the first included, and adds no quotes.
std::string shown(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}

void expectRefusal(const ChildOutcome& outcome, const std::string& path, const std::string& reason) {
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find(path + ": "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find(reason), std::string::npos) << outcome.err;
  // The first newline must be the last character. Empty output would pass here, as size() - 1
  // wraps round to npos, but the search for the path has failed by then.
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
}
