#pragma once

#include <string_view>

#include "platform/raster/framebuffer.h"

namespace platform {

// A drawing handed to the page that asked a program of its own for it
// (--export): its SVG, and the screen without the cursor as 6-bit EGA
// colour values with the 64 colours' RGB, from which the page writes the
// PNG (Module.exported).
void handExportOver(std::string_view svg, const Framebuffer& screen);

}  // namespace platform
