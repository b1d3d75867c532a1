#include "app/startup.h"
#include "platform/runtime.h"
#include "platform/window/window_host.h"

// The editor in a window. It takes no arguments.
int main() {
  platform::installTerminateHandler();
  platform::useWindowHost();
  return runDiagram();
}
