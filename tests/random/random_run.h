#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/diagram_editor.h"
#include "platform/host/headless_host.h"
#include "tests/random/editor_observer.h"
#include "tests/random/random_input.h"
#include "tests/random/screen_oracle.h"

struct RandomRunSettings {
  std::uint32_t seed = 1;
  long steps = 0;
  // How many command keys are Alt-E. While the drawing holds an ellipse the
  // screen is not the exclusive-or of its figures (an ellipse is erased in
  // copy mode), and a weaker check of the screen stands in.
  int ellipsePercent = 0;
  long stepsPerSession = 20000;
  // Looks at the host after every pass, once the checks passed; a problem
  // it returns fails the run.
  std::function<std::string(platform::HeadlessHost&)> afterPass;
};

struct RandomRunResult {
  long steps = 0;
  long sessions = 0;
  long quits = 0;          // sessions that Esc ended
  long comparedSteps = 0;  // passes whose whole screen was compared
  std::size_t mostElements = 0;
  std::string failure;  // empty when every pass passed every check
};

// The whole program, started as start-up does it on a fresh headless host,
// fed one random boundary a pass and checked after every pass; started
// again each time it quits or a session's steps are spent.
class RandomRun final {
 public:
  explicit RandomRun(RandomRunSettings settings);
  RandomRunResult run();

 private:
  void runSession();
  // False stops the session: a check failed or the steps are spent.
  bool betweenPasses(DiagramEditor& editor);
  std::string screenProblem(const DiagramEditor& editor);
  std::string strayOutline() const;
  void fail(const std::string& problem);

  RandomRunSettings settings_;
  RandomInput input_;
  EditorInvariants invariants_;
  ScreenOracle oracle_;
  RandomRunResult result_;
  platform::HeadlessHost* host_ = nullptr;
  std::vector<std::string> script_;  // of the current session
  long sessionSteps_ = 0;
  const Tool* lastTool_ = nullptr;
  std::int16_t lastState_ = -1;
};
