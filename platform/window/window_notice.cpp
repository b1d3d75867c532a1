/*
 * Keeps the separate notices and rebuilds the whole window title from them whenever one is set.
 * Without a window they are only stored, and showIn then puts them all in the title at once.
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

void WindowNotice::session(const std::string& text) {
  session_ = session_.empty() ? text : session_ + Between + text;
  update();
}

void WindowNotice::picture(const std::string& text) {
  picture_ = text;
  update();
}

void WindowNotice::opening(const std::string& text) {
  opening_ = text;
  update();
}

void WindowNotice::file(const std::string& path) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is kept; "a/b"
  // gives "b".
  file_ = path.substr(path.rfind('/') + 1);
  update();
}

void WindowNotice::hint(const std::string& text) {
  // An unchanged hint returns early, which spares a call to SDL for the same title.
  if (text == hint_) return;
  hint_ = text;
  update();
}

std::string WindowNotice::title() const {
  std::string title = file_.empty() ? Name : file_ + Between + Name;
  for (const std::string* notice : {&session_, &opening_, &picture_, &hint_}) {
    if (!notice->empty()) title += Between + *notice;
  }
  return title;
}

void WindowNotice::update() const {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title().c_str());
}

}  // namespace platform
