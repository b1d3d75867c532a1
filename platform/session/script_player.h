#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/session/input_script.h"

namespace platform {

// Hands one step to the mouse driver or the console, as every host hands its
// input over.
void applyStep(const InputStep& step, Machine& machine);

// The rest of a script, read a piece at a time as a player needs it.
class ScriptSource {
 public:
  ScriptSource() = default;
  ScriptSource(const ScriptSource&) = delete;
  ScriptSource& operator=(const ScriptSource&) = delete;
  virtual ~ScriptSource() = default;

  // The next pass boundaries; none once the script has ended, or none yet
  // where the rest is still on its way (comesLater()).
  virtual InputScript next() = 0;
  // After next() gave none: whether more is still to come.
  virtual bool comesLater() const { return false; }
};

// An input script played at the polling loop's pace: the steps of one line
// at each pass boundary, in the order the script gives them.
class ScriptPlayer final {
 public:
  ScriptPlayer() = default;
  // rest: what follows script, when it comes in pieces.
  explicit ScriptPlayer(InputScript script, std::unique_ptr<ScriptSource> rest = nullptr);

  bool spent() const { return !ready() && !rest_; }
  // Nothing to apply until more of the rest has come, which the host waits
  // for before it asks again.
  bool waiting();
  // At a pass boundary: applies the next line; false once the script is
  // spent or waiting.
  bool beginPass(Machine& machine);
  // For a read that found no byte: applies lines until a byte waits; false
  // when the script ran out or waits first.
  bool untilByte(Machine& machine);
  // Appends lines after those not yet applied.
  void append(const InputScript& script);

 private:
  bool ready() const { return next_ < script_.boundaries.size(); }
  void applyNext(Machine& machine);
  // Takes the next piece once this one is spent.
  void refill();

  InputScript script_;
  std::size_t next_ = 0;
  std::unique_ptr<ScriptSource> rest_;
};

}  // namespace platform
