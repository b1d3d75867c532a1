#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "devices/display.h"
#include "devices/dos_keyboard.h"
#include "devices/ms_mouse.h"
#include "editor/diagram_editor.h"
#include "loop/application.h"
#include "loop/poller.h"

// The program's five long-lived objects: the keyboard, the mouse, the
// display, the editor and the poller, made in that order and taken down
// poller first, so that each goes before anything it points to.
// REQUIRES: a platform host was chosen.
class Program final {
 public:
  // Makes what the poller calls in place of the editor; it must forward
  // every operation to the editor. Made after the editor, gone before it.
  using Front = std::function<std::unique_ptr<Application>(DiagramEditor& editor, Display* display)>;

  explicit Program(const Front& front = nullptr);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Runs the polling loop until the application is done; returns its value.
  std::int16_t run() { return poller_->run(); }

  DiagramEditor& editor() { return *editor_; }
  Poller& poller() { return *poller_; }
  Mouse& mouse() { return *mouse_; }
  Display& display() { return *display_; }

 private:
  std::unique_ptr<DOSKeyboard> keyboard_;
  std::unique_ptr<MSMouse> mouse_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<DiagramEditor> editor_;
  std::unique_ptr<Application> front_;  // null when the poller calls the editor itself
  std::unique_ptr<Poller> poller_;
};
