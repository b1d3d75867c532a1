#pragma once

#include <string>
#include <vector>

namespace e2e {

// What the Wayland library's log of a client's messages (WAYLAND_DEBUG=client
// on its standard error) tells of the client's first surface, which is the
// program's own window, in order: "enter S" and "leave S" as it comes onto
// or goes off an output of scale S, "scale S" for each buffer scale asked
// for, "attach WxH" for each buffer of that size given to it and "attach
// none" for none.
std::vector<std::string> surfaceHistory(const std::string& log);

// True when the history holds these entries in this order, others between
// them or not.
bool holdsInOrder(const std::vector<std::string>& history, const std::vector<std::string>& entries);

}  // namespace e2e
