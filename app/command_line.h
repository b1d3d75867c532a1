#pragma once

#include <string>

// The window program's options, read as GNU programs read theirs.
struct CommandLine {
  enum class Action { Run, Help, Version, Misuse };
  Action action = Action::Run;
  std::string session;  // empty: none
  int scale = 0;        // 0: the largest that fits
  bool fullScreen = false;
  std::string error;  // what was wrong, for Misuse
};

CommandLine parseCommandLine(int argc, char** argv);
// The text of --help, ending in a line end.
std::string usage();
