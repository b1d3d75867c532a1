#include "app/startup.h"
#include "platform/host/headless_host.h"

// busy-poll: the editor on the headless host with no input, polling without
// ever waiting, as a loop that never waits would in a window. It runs until
// it is ended from outside.
int main() {
  platform::HeadlessOptions options;
  options.onInputEnd = [] {};
  platform::useHeadlessHost(std::move(options));
  return runDiagram();
}
