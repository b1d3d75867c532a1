#pragma once

#include <string>

#include "platform/raster/framebuffer.h"

namespace platform {

// A picture as an indexed PNG whose palette is the 64 EGA colours, so that
// reading it back gives the stored values. Both return false on failure.
bool savePng(const Framebuffer& picture, const std::string& path);
bool loadPng(const std::string& path, Framebuffer& picture);

}  // namespace platform
