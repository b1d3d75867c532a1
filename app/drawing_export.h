#pragma once

#include <functional>
#include <string>

#include "platform/raster/framebuffer.h"
#include "platform/session/script_player.h"

// The editor run without a screen on input that opening plays, to its end
// or until the editor quits; then deliver gets the drawing's SVG (carrying
// no session) and the screen without the cursor, and the program ends with
// status 0.
using DrawingDelivery = std::function<void(const std::string& svg, const platform::Framebuffer& screen)>;
[[noreturn]] void exportDrawing(platform::ScriptPlayer opening, DrawingDelivery deliver);
