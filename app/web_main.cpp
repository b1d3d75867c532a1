#include <cstdlib>

#include "app/startup.h"
#include "platform/runtime.h"
#include "platform/web/web_host.h"

// The editor in a browser page.
int main() {
  platform::installTerminateHandler();
  platform::useWebHost();
  // Once the loop has awaited an event, returning from main no longer ends
  // the program; exit does, and the page hears of it.
  std::exit(runDiagram());
}
