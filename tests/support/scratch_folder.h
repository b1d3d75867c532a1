#pragma once

#include <string>
#include <vector>

// A fresh folder for the files of the running test, inside one made for this
// run of the test program under TMPDIR (or /tmp): two checkouts tested at once
// never meet. The run's folder goes when the program ends, unless a test
// failed, so that what a failing test wrote is still there to look at.
std::string scratchFolder();
// A path for a file named name in scratchFolder().
std::string scratchPath(const std::string& name);
// The names of what a folder holds, sorted.
std::vector<std::string> namesIn(const std::string& folder);
