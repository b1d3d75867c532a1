#pragma once

#include <string>

#include "platform/raster/framebuffer.h"

// A small part of a picture as text, one line a row: '.' for value 0, '#'
// for any other, so that a failure shows the pixels beside the expected ones.
std::string pictureText(const platform::Framebuffer& picture, int left, int top, int width, int height);

// The number of pixels that differ between two pictures.
int differingPixels(const platform::Framebuffer& a, const platform::Framebuffer& b);
