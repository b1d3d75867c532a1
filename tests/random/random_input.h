#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "devices/point.h"
#include "editor/diagram_editor.h"
#include "platform/session/input_script.h"

// Random input for one pass boundary at a time: command keys and others,
// pointer moves to and past the screen's edges, presses and releases of
// every button, both buttons at once and a click inside one pass. Each
// boundary also comes as a line of the headless host's script, so that a
// failing run can be replayed.
class RandomInput final {
 public:
  struct Boundary {
    std::vector<platform::InputStep> steps;
    std::string line;
  };

  // ellipsePercent: how many command keys are Alt-E.
  RandomInput(std::uint32_t seed, int ellipsePercent);

  // What happens before the next pass, given where the pointer is now and
  // what the editor holds (to aim at handles now and then).
  Boundary next(const DiagramEditor& editor, Point pointer);

 private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  bool chance(int percent) { return below(100) < percent; }

  void addKey(const DiagramEditor& editor, Boundary& boundary);
  void addMove(const DiagramEditor& editor, Point pointer, Boundary& boundary);
  void addButton(int button, bool down, Boundary& boundary);
  void addBytes(std::vector<std::uint8_t> bytes, Boundary& boundary);
  void addStep(platform::InputStep step, const std::string& text, Boundary& boundary);
  Point nearHandle(const DiagramEditor& editor, Point pointer);

  std::mt19937 random_;
  int ellipsePercent_;
};
