#pragma once

#include <string>

#include "platform/session/input_script.h"

namespace platform {

// Throws ScriptError (line 0, the message naming the path and the reason)
// when the file cannot be read, is a directory or a device, or holds more
// than MaxScriptBytes; a regular file that large is refused unread.
InputScript readInputScript(const std::string& path);
// The file's text, read and refused as readInputScript reads it.
std::string readScriptText(const std::string& path);

}  // namespace platform
