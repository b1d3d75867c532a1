#pragma once

#include <cstdint>

#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "loop/event_handler.h"

// The event source: polls the keyboard and the mouse in a tight loop and
// calls the application for each change it finds.
class Poller final : public EventHandler {
 public:
  // Resets the mouse, shows its cursor and reports its recorded position.
  // Nothing given is owned; all of it must outlive the poller.
  Poller(Application* application, Keyboard* keyboard, Mouse* mouse);
  // Hides the cursor and resets the mouse.
  ~Poller();

  // Returns the application's isDone value that ended the loop.
  std::int16_t run() override;

 private:
  void pollKeyboard();
  void pollMouse();
  void reportPosition();

  Keyboard* keyboard;
  Mouse* mouse;
};
