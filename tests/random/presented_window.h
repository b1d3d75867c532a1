#pragma once

#include <memory>
#include <string>

#include "platform/host/headless_host.h"
#include "tests/support/x_session.h"

struct SDL_Window;

namespace platform {
class WindowPresenter;
}

// A real window that shows a headless host's screen through the window
// host's presenter, which gets only the framebuffer's damage and the
// cursor's moves, as in the program. After each present the window's
// surface, and now and then what the X server shows, are compared with the
// framebuffer and the cursor.
class PresentedWindow final {
 public:
  // Null, with the reason, when there is no display to open it on.
  static std::unique_ptr<PresentedWindow> open(std::string& reason);
  PresentedWindow(const PresentedWindow&) = delete;
  PresentedWindow& operator=(const PresentedWindow&) = delete;
  ~PresentedWindow();

  // Presents what changed on host since the last call; a new host's
  // framebuffer starts recording its damage and is shown whole first.
  // Returns what the window shows wrongly; empty when it is right.
  std::string presentAndCompare(platform::HeadlessHost& host);

  long presents() const { return presents_; }
  long serverComparisons() const { return serverComparisons_; }
  // Presents whose framebuffer damage covered under a quarter of the screen.
  long smallPresents() const { return smallPresents_; }

 private:
  PresentedWindow(std::unique_ptr<e2e::XSession> x, SDL_Window* window, e2e::XWindow xWindow);
  void handleEvents();
  std::string surfaceDifferences(const platform::Framebuffer& expected) const;
  std::string serverDifferences(const platform::Framebuffer& expected);

  std::unique_ptr<e2e::XSession> x_;
  SDL_Window* window_;
  e2e::XWindow xWindow_;
  std::unique_ptr<platform::WindowPresenter> presenter_;
  const platform::HeadlessHost* host_ = nullptr;
  long presents_ = 0;
  long serverComparisons_ = 0;
  long smallPresents_ = 0;
};
