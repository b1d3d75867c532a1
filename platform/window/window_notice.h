#pragma once

#include <string>

struct SDL_Window;

namespace platform {

// What the user must know about the program's files (a session no longer
// kept, where a picture went or why it did not), shown in the window's
// title: the screen inside stays the program's own. A notice about the
// session stays; one about a picture gives way to the next.
class WindowNotice final {
 public:
  // The window whose title shows the notices, or null before it opens.
  void showIn(SDL_Window* window);
  void session(const std::string& text);
  void picture(const std::string& text);
  // "diagram", then the notices.
  std::string title() const;

 private:
  void update() const;

  SDL_Window* window_ = nullptr;
  std::string session_;
  std::string picture_;
};

}  // namespace platform
