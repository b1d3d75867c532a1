#pragma once

#include <cstdint>
#include <functional>

#include "editor/diagram_editor.h"
#include "loop/application.h"

// The editor as the poller sees it, with a look in between passes: the
// poller asks isDone at the start of every pass, before any input is read,
// which is where a watcher checks the last pass and sets up the next.
class WatchedApplication final : public Application {
 public:
  static constexpr std::int16_t Stopped = 2;

  // watch returns false to stop the loop. The editor is not owned.
  WatchedApplication(DiagramEditor& editor, Display* display, std::function<bool()> watch);

  std::int16_t isDone() override;
  void keyPressed(std::int16_t key) override { editor_.keyPressed(key); }
  void leftButtonDown() override { editor_.leftButtonDown(); }
  void leftButtonUp() override { editor_.leftButtonUp(); }
  void rightButtonDown() override { editor_.rightButtonDown(); }
  void rightButtonUp() override { editor_.rightButtonUp(); }
  void mouseMoved(Point p) override { editor_.mouseMoved(p); }

 private:
  DiagramEditor& editor_;
  std::function<bool()> watch_;
};
