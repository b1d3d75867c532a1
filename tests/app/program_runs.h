#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

// The programs users run, started by the tests as users start them.

// A script that draws one line with the line tool.
inline constexpr const char* LineScript = "key alt+l\nmove 100 100\ndown left\nmove 200 100\nup left\n";

// The editor without a display, so that options that are right go on to the
// start of the screen, which fails there.
ChildOutcome withoutDisplay(const std::vector<std::string>& arguments, ChildProcess::Options options = {});
// diagram-replay SCRIPT PNG.
ChildOutcome replayFile(const std::string& script, const std::string& png,
                        ChildProcess::Options options = {});
// The arguments as a shell would show them, for a failure message.
std::string shown(const std::vector<std::string>& arguments);
// One line on standard error, naming the path and the reason, and status 2.
void expectRefusal(const ChildOutcome& outcome, const std::string& path, const std::string& reason);
