#pragma once

#include <string>

#include "model/drawing.h"
#include "platform/host/screenshot.h"

// The drawing and the session kept at sessionPath (empty: none), as
// Shift+PrintScreen saves them; a session that cannot be read or is too
// long for a picture is left out, and why said.
platform::DrawingCopy drawingCopy(const Drawing& drawing, const std::string& sessionPath);
