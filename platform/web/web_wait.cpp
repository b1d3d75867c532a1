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

// 1 when an event came within milliseconds, 0 when the time ran out first.
EM_ASYNC_JS(int, awaitEventWithin, (int milliseconds), {
  if (Module['eventPending']) {
    Module['eventPending'] = false;
    return 1;
  }
  return await new Promise(resolve => {
    const timer = setTimeout(() => {
      Module['eventWaiter'] = null;
      resolve(0);
    }, milliseconds);
    Module['eventWaiter'] = () => {
      clearTimeout(timer);
      resolve(1);
    };
  });
});

// A message to itself comes back as a task of its own, after what the page
// has queued, without the wait a timer would add.
EM_ASYNC_JS(void, awaitOwnTask, (), {
  await new Promise(resolve => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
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

bool waitForPageEvent(std::chrono::milliseconds within) {
  return awaitEventWithin(static_cast<int>(within.count())) != 0;
}

void yieldToPage() { awaitOwnTask(); }

void wakeForPageEvent() { wake(); }

}  // namespace platform
