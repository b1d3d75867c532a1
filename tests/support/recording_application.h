#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "devices/point.h"
#include "loop/application.h"

// Writes down every call the loop makes into a log, one entry a call, such as
// "isDone", "key 27", "leftButtonDown" or "mouseMoved 10,20". isDone answers 1
// once Esc has come; before that, what done answers (0 without one).
class RecordingApplication final : public Application {
 public:
  using Done = std::function<std::int16_t()>;

  explicit RecordingApplication(std::vector<std::string>& log, Done done = {})
      : Application(nullptr), log_(log), done_(std::move(done)) {}

  // A done that answers value from the given question on, counting from 0.
  static Done doneAtQuestion(int question, std::int16_t value) {
    return [question, value, asked = 0]() mutable { return asked++ >= question ? value : std::int16_t{0}; };
  }

  std::int16_t isDone() override {
    log_.push_back("isDone");
    if (escaped_) return 1;
    return done_ ? done_() : 0;
  }
  void keyPressed(std::int16_t key) override {
    log_.push_back("key " + std::to_string(key));
    escaped_ = escaped_ || key == Escape;
  }
  void leftButtonDown() override { log_.push_back("leftButtonDown"); }
  void leftButtonUp() override { log_.push_back("leftButtonUp"); }
  void rightButtonDown() override { log_.push_back("rightButtonDown"); }
  void rightButtonUp() override { log_.push_back("rightButtonUp"); }
  void mouseMoved(Point p) override {
    log_.push_back("mouseMoved " + std::to_string(p.x) + "," + std::to_string(p.y));
  }

 private:
  static constexpr std::int16_t Escape = 27;

  std::vector<std::string>& log_;
  Done done_;
  bool escaped_ = false;
};
