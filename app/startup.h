#pragma once

// Creates the keyboard, the mouse, the display, the editor and the poller,
// runs the editor until it is done and takes everything down again.
// REQUIRES: a platform host was chosen. Returns the exit status, 0; a failed
// graphics start-up ends the program with status 1 instead.
int runDiagram();
