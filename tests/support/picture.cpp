/*
 * Turns part of a framebuffer into text and counts the pixels in which two framebuffers differ.
 */
#include "tests/support/picture.h"

std::string pictureText(const platform::Framebuffer& picture, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      // The bounds are tested first, so the region may reach past the screen; places outside come
      // out as '.'.
      const bool on = platform::Framebuffer::onScreen(x, y) && picture.at(x, y) != 0;
      text += on ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

int differingPixels(const platform::Framebuffer& a, const platform::Framebuffer& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}
