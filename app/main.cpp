#include "platform/runtime.h"
#include "platform/window_host.h"
#include "startup.h"

// The editor in a window. It takes no arguments.
int main() {
  platform::installTerminateHandler();
  platform::useWindowHost();
  return runDiagram();
}
