#pragma once

#include <string>

#include "platform/host/held_tool.h"

namespace platform {

// What the window's title tells the user to do now, the keys first.
std::string toolHint(HeldTool held);

}  // namespace platform
