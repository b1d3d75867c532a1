#pragma once

#include <cstdint>

#include "loop/application.h"

// Where events come from.
class EventHandler {
 public:
  explicit EventHandler(Application* application) : application(application) {}
  EventHandler(const EventHandler&) = delete;
  EventHandler& operator=(const EventHandler&) = delete;

  // Delivers events until the application is done; returns its isDone value.
  virtual std::int16_t run() = 0;

 protected:
  ~EventHandler() = default;

  Application* application;  // not owned
};
