#pragma once

#include "platform/machine/console.h"
#include "platform/machine/mouse_driver.h"

namespace platform {

// The stand-in machine behind the program's mouse interrupt and console
// calls: the driver and the typed bytes, which a host owns and feeds.
struct Machine {
  MouseDriver mouse;
  Console console;
};

}  // namespace platform
