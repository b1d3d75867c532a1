#pragma once

#include <string>

namespace platform {

// The title of the message window that tells why the program did not start.
inline constexpr const char* RefusalTitle = "diagram cannot start";

enum class MessageKind { Error, Information };

// Shows text in a message window and returns once the user closes it;
// false when no display can be opened, or SDL, which shows it, cannot be
// loaded. SDL is loaded only then, so that the Wayland window's program
// shows these without linking it.
bool showMessageWindow(MessageKind kind, const char* title, const std::string& text);

// A program started from the desktop has no terminal where its standard
// error could be read: why it did not start goes into a message window too.
void showStartRefusal(const std::string& text);

}  // namespace platform
