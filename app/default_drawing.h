#pragma once

#include <string>

#include "platform/files/result.h"

// Where the window program keeps the drawing when no session file is named,
// as desktop programs keep their users' data: drawing.diagram in
// $XDG_DATA_HOME/diagram, else in ~/.local/share/diagram.
namespace default_drawing {

// The session file's path, its folders made (readable by their owner only)
// where they are missing.
platform::Result<std::string> path();

// Moves the file at path aside to a name beside it with the local date and
// time (a count added when that is taken), never over another file; returns
// the new path.
platform::Result<std::string> putAside(const std::string& path);

}  // namespace default_drawing
