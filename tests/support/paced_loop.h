#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host/paced_input.h"

// The hosts' input pacing without a window or a page: runs the real polling
// loop on a host whose input the test queues beforehand, until the input has
// gone quiet, and gives what the loop delivered as RecordingApplication
// writes it down, without its isDone questions.
std::vector<std::string> deliveredByLoop(const std::function<void(platform::PacedInput&)>& queue);
