#pragma once

#include "model/drawing.h"
#include "platform/host/screenshot.h"
#include "platform/session/session_file.h"

// The drawing and what session holds (none: no session), as
// Shift+PrintScreen saves them; a session too long for a picture is left
// out, and why said.
platform::DrawingCopy drawingCopy(const Drawing& drawing, const platform::SessionFile* session);
