#include "platform/web/web_wait.h"

#include <emscripten.h>

namespace platform {
namespace {

// A promise that the next event resolves; no timer, so an idle page uses no
// CPU. An event that comes while the program runs is noted and ends the next
// wait at once.
// clang-format off
EM_ASYNC_JS(void, awaitEvent, (), {
  if (Module['eventPending']) {
    Module['eventPending'] = false;
    return;
  }
  await new Promise(resolve => { Module['eventWaiter'] = resolve; });
});

EM_JS(void, wake, (), {
  const waiter = Module['eventWaiter'];
  if (!waiter) {
    Module['eventPending'] = true;
    return;
  }
  Module['eventWaiter'] = null;
  waiter();
});
// clang-format on

}  // namespace

void waitForPageEvent() { awaitEvent(); }

void wakeForPageEvent() { wake(); }

}  // namespace platform
