#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts command (the program, then its arguments; found on PATH without a
// slash) as a child whose standard output, and standard error too when
// quietErrors, go to /dev/null: a caller whose own output is read to its end
// must not have a child keep it open. A program that cannot start ends the
// child with status 127.
pid_t startQuietly(const std::vector<std::string>& command, bool quietErrors);
