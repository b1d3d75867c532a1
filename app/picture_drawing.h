#pragma once

#include <string>

#include "platform/files/result.h"

// A picture that the editor saved, opened as the drawing it came from: the
// session it carries, written as a new session file of its own in the
// drawings' folder (see default_drawing), named after the picture, never
// over another file; the picture is only read.
namespace picture_drawing {

// Whether the file at path is a picture rather than a session.
bool isPicture(const std::string& path);

// The new session file's path, or why the picture cannot be opened, the
// picture named.
platform::Result<std::string> open(const std::string& picture);

}  // namespace picture_drawing
