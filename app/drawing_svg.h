#pragma once

#include <string>
#include <string_view>

#include "model/drawing.h"

// The drawing as an SVG document: each element in the order of drawing, as
// it would be drawn once on an empty screen (see SvgPicture); carried is the
// base64 text of its compressed session, or empty; its size is scale times
// the screen's.
std::string drawingSvg(const Drawing& drawing, std::string_view carried, int scale = 1);
