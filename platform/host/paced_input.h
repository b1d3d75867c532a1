#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/session/input_script.h"

namespace platform {

// A host's input (a window's or a page's), held back and handed to the mouse
// driver and the console at the polling loop's pace, so that the loop notices
// every change: a click is never lost however quick, and nothing overtakes a
// key.
class PacedInput final {
 public:
  // Positions are screen pixels.
  void motion(int x, int y);
  void button(int button, bool down);
  void bytes(std::vector<std::uint8_t> bytes);
  // Releases every button held or about to be (the host lost the focus).
  void releaseButtons();
  // A release the host learned of late: it follows the button's last change
  // still queued, or comes first.
  void letGo(int button);
  // The buttons of mask (one bit a button, 1 << MouseDriver::Left, ...) are
  // held by what came before the host's input, which nobody holds any more:
  // their releases come ahead of everything queued.
  void releaseFirst(unsigned mask);
  // A press waits in the queue.
  bool pressQueued() const;
  // The program moved the pointer, so the next pass has something to see.
  void pointerPlaced() { placed_ = true; }

  // At a pass boundary: applies what is due. True when the loop is idle: the
  // whole previous pass found nothing new and nothing is left to hand over.
  bool beginPass(Machine& machine);
  // Hands everything over at once, for a program that waits for a key.
  void applyAll(Machine& machine);
  bool empty() const { return queue_.empty(); }
  // The steps handed over since the last call, in order.
  std::vector<InputStep> takeHandedOver() { return std::exchange(handedOver_, {}); }

 private:
  struct Event {
    enum class Kind { Motion, Button, Bytes };
    Kind kind;
    int x = 0;
    int y = 0;
    int button = 0;
    bool down = false;
    std::vector<std::uint8_t> bytes;
  };
  // What one boundary has handed over so far.
  struct Boundary {
    bool moved = false;
    bool buttonChanged = false;
  };

  bool applyDue(Machine& machine);
  static bool due(const Event& event, const Boundary& boundary, const Machine& machine);
  void apply(const Event& event, Boundary& boundary, Machine& machine);
  static InputStep stepOf(const Event& event);

  std::deque<Event> queue_;
  std::array<bool, 3> held_{};  // as the queue leaves the buttons
  bool appliedLast_ = false;
  bool placed_ = false;
  std::vector<InputStep> handedOver_;
};

}  // namespace platform
