#pragma once

// Console input, one byte a call; an extended key is a zero byte and its
// scan code.

// Nonzero when a byte is waiting. Never waits.
int kbhit();
// The next byte, without echo; waits for one.
int getch();
