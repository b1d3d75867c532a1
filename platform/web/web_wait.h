#pragma once

#include <chrono>

namespace platform {

// Suspends the program (its stack kept by Asyncify) until the page's next
// event, or returns at once if one came since the last wait.
void waitForPageEvent();
// The same for at most within: false when no event came by then.
bool waitForPageEvent(std::chrono::milliseconds within);
// Lets the page run what waits for it (its events, a paint), then returns.
void yieldToPage();
// Called when an event was taken in: ends the wait.
void wakeForPageEvent();

}  // namespace platform
