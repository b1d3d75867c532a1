#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP end the program at once, whatever input waits,
// unless the program was started with them ignored.
// A thread of their own takes them: a handler could not wake the window's
// wait for events, and SDL's own handler queues a quit event behind every
// event already queued.

// Blocks the three in the calling thread and in the threads it makes from
// then on, and starts the thread that takes them; once a process.
// REQUIRES: the program has made no thread yet, which would take them.
void takeEndingSignals();
// While a window is open its host ends the program, woken by wake, which the
// taking thread calls; without one, or if the host has not ended it soon
// after, that thread ends the program itself.
void setSignalWaker(void (*wake)());
// The signal taken; 0 while none was.
int endingSignal();
// Ends the program by the signal, as though it had never been caught, so
// that the parent sees what ended it.
[[noreturn]] void endBySignal(int signal);

}  // namespace platform
