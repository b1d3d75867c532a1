#pragma once

#include <cstdint>

#include "devices/display.h"
#include "devices/point.h"

// What the event loop delivers events to.
class Application {
 public:
  explicit Application(Display* display) : display(display) {}
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application() = default;

  // Nonzero once the event loop should end.
  virtual std::int16_t isDone() = 0;
  virtual void keyPressed(std::int16_t key) = 0;
  // The buttons carry no position: it is the last one given to mouseMoved.
  virtual void leftButtonDown() = 0;
  virtual void leftButtonUp() = 0;
  virtual void rightButtonDown() = 0;
  virtual void rightButtonUp() = 0;
  virtual void mouseMoved(Point p) = 0;

 protected:
  Display* display;  // not owned
};
