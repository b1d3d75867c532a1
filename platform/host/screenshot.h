#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/raster/framebuffer.h"

namespace platform {

// The name of a screenshot taken at that local time; attempt 2 and on add a
// count, for a second shot within the same second.
std::string screenshotName(const std::tm& time, int attempt);

// Saves the picture as an indexed PNG in the current folder, named after the
// date and time and never over an existing file. Returns the name, or nullopt
// with the reason.
std::optional<std::string> saveScreenshot(const Framebuffer& picture, std::string& reason);

}  // namespace platform
