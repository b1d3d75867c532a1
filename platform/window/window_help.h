#pragma once

#include <string>

namespace platform {

// The title of the window that F1 opens.
inline constexpr const char* HelpTitle = "diagram: keys and mouse";

// The keys and the mouse, as the help window tells them.
const std::string& keysAndMouse();

// Shows keysAndMouse() in a window and returns once the user closes it;
// false when no display can be opened.
bool showHelpWindow();

// Opens the help window beside the editor's, in a program of its own
// (program, started with --keys), so that the editor's window goes on
// meanwhile; returns at once.
void openHelpWindow(const std::string& program);

}  // namespace platform
