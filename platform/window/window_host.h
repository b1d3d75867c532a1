#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/desktop_host.h"
#include "platform/host/desktop_options.h"
#include "platform/host/window_layout.h"
#include "platform/window/window_buttons.h"

struct SDL_Window;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_TextInputEvent;
struct SDL_WindowEvent;
struct SDL_MouseButtonEvent;
struct SDL_SysWMmsg;

namespace platform {

class WindowPresenter;

// The screen in a real window: SDL events handed to the loop at its pace,
// the picture presented when it changed, and a wait for input once the loop
// has nothing left to notice.
class WindowHost final : public DesktopHost {
 public:
  explicit WindowHost(DesktopOptions options = {});
  ~WindowHost() override;

  void screenChanged() override;

  SDL_Window* window() const { return window_; }

 private:
  Result<void> openHostScreen() override;
  void closeHostScreen() override;
  bool screenOpen() const override { return window_ != nullptr; }
  void takeEvents() override;
  // Its events are taken: a close ends the program at once.
  void openingGoesOn() override { takeEvents(); }
  void presentIfDue() override;
  void presentAndWait() override;
  void placeSystemPointer(int x, int y) override;
  void toggleFullScreen() override;
  void presentBeforeSaving() override;
  Result<void> openWindow();
  Result<void> createWindow();
  void collectEvents();
  void checkButtons();
  // Handles one event, if one comes.
  bool waitForEvent(int timeoutMilliseconds) override;
  void present();
  void handle(const SDL_Event& event);
  void handleKey(const SDL_KeyboardEvent& key);
  void handleText(const SDL_TextInputEvent& text);
  void handleWindow(const SDL_WindowEvent& window);
  void handleXEvent(const SDL_SysWMmsg& message);
  void handleButton(const SDL_MouseButtonEvent& button);
  void moveTo(int windowX, int windowY);
  WindowLayout layout() const;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowPresenter> presenter_;
  // The last present came before a refresh was due.
  bool presentedEarly_ = false;
  WindowButtons buttons_{&input_};
  // The pointer came in or the focus came back: a release may have gone
  // missing meanwhile.
  bool checkDue_ = false;
  // The last X event was a button's, which SDL may report again.
  bool xEcho_ = false;
  // The key just pressed was translated already; its text is not wanted.
  bool dropText_ = false;
};

// Installs the host that shows the screen in a real window (SDL2). Without a
// display, initgraph fails with the reason.
void useWindowHost(DesktopOptions options = {});

}  // namespace platform
