#pragma once

#include <string>

namespace platform {

// The title of the message window that tells why the program did not start.
inline constexpr const char* RefusalTitle = "diagram cannot start";

// Shows text in a message window and returns once the user closes it: a
// program started from the desktop has no terminal where its standard error
// could be read. Shows nothing when no display can be opened.
void showStartRefusal(const std::string& text);

}  // namespace platform
