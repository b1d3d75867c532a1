/*
 * Builds the window's title from the program's name and the notices, and sets it again whenever
 * one changes. Notices that come while no window is set are kept for the next.
 */
#include "platform/window/window_notice.h"

#include <SDL.h>

namespace platform {
namespace {

constexpr const char* Name = "diagram";
constexpr const char* Between = " - ";

}  // namespace

void WindowNotice::showIn(SDL_Window* window) {
  window_ = window;
  update();
}

// Session notices add up, while a picture notice replaces the one before.
void WindowNotice::session(const std::string& text) {
  session_ = session_.empty() ? text : session_ + Between + text;
  update();
}

void WindowNotice::picture(const std::string& text) {
  picture_ = text;
  update();
}

std::string WindowNotice::title() const {
  std::string title = Name;
  for (const std::string* notice : {&session_, &picture_}) {
    if (!notice->empty()) title += Between + *notice;
  }
  return title;
}

void WindowNotice::update() const {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title().c_str());
}

}  // namespace platform
