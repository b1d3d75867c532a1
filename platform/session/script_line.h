#pragma once

#include <string>
#include <vector>

#include "platform/session/input_script.h"

namespace platform {

// One line of an input script, without its line end, that reads back as
// exactly these steps: keys by name where a name gives the same bytes.
// REQUIRES: steps is not empty.
std::string scriptLine(const std::vector<InputStep>& steps);

}  // namespace platform
