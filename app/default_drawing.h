#pragma once

#include <string>

#include "platform/files/result.h"

// Where the window program keeps the drawing when no session file is named,
// as desktop programs keep their users' data: drawing.diagram in
// $XDG_DATA_HOME/diagram, else in ~/.local/share/diagram.
namespace default_drawing {

// A session file's extension, which the desktop knows as the editor's.
inline constexpr const char* Extension = ".diagram";

// The drawings' folder, with its slash, made (readable by its owner only,
// as each folder above it that is missing).
platform::Result<std::string> folder();
// The session file's path there.
platform::Result<std::string> path();

// Moves the file at path aside to its name with the local date and time
// before its extension (a count added when that is taken), never over
// another file; returns the new path.
platform::Result<std::string> putAside(const std::string& path);

}  // namespace default_drawing
