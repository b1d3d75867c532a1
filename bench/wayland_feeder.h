#pragma once

#include <vector>

// Moves the pointer of the X server that carries Weston's output
// (WESTON_X_DISPLAY) back and forth between two places of its root window,
// one motion at a time, a refresh and more apart, and times each from the
// client's read of the compositor's events to the end of the present that
// follows (wayland_clock.h). Fewer samples than events when a present did
// not come.
std::vector<double> feedWaylandMotions(int x0, int x1, int y, int events);

// The median and 90th percentile, as scripts/perf-wayland reads them.
void reportWaylandLatency(const char* what, int selected, const std::vector<double>& samples);
