/*
 * Checks that input arriving faster than a polling loop runs is spread over its passes without
 * losing a click. Motions, button changes and key bytes are queued on a PacedInput, and each
 * beginPass hands the next change to the machine's console or mouse. Its result says whether the
 * loop may wait. One table compares what a loop reports with the expected events, and another the
 * result at each boundary. The remaining tests cover a queued press and a pointer moved by the
 * program.
 */
#include "platform/host/paced_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/paced_loop.h"
#include "tests/support/recording_host.h"

namespace {

using platform::MouseDriver;
using platform::PacedInput;

struct PacingRow {
  const char* name;
  std::function<void(PacedInput&)> queue;
  std::vector<std::string> delivered;
};

constexpr int L = MouseDriver::Left;
constexpr int R = MouseDriver::Right;
constexpr int M = MouseDriver::Middle;

TEST(PacedInput, EveryChangeReachesTheLoopInOrder) {
  const PacingRow rows[] = {
      {"a click quicker than a pass",
       [](PacedInput& in) {
         // All three changes come before the first pass. Handed over together, the press and
         // release would leave no pass in which the button is down.
         in.motion(100, 50);
         in.button(L, true);
         in.button(L, false);
       },
       {"mouseMoved 100,50", "leftButtonDown", "leftButtonUp"}},
      {"a double click",
       [](PacedInput& in) {
         in.motion(100, 50);
         in.button(L, true);
         in.button(L, false);
         in.button(L, true);
         in.button(L, false);
       },
       {"mouseMoved 100,50", "leftButtonDown", "leftButtonUp", "leftButtonDown", "leftButtonUp"}},
      {"a drag, its motions merged",
       [](PacedInput& in) {
         in.motion(10, 10);
         in.button(L, true);
         in.motion(20, 20);
         // No button change lies between this motion and the one before, so the later place
         // replaces 20,20. The release then lands at 30,30.
         in.motion(30, 30);
         in.button(L, false);
       },
       {"mouseMoved 10,10", "leftButtonDown", "mouseMoved 30,30", "leftButtonUp"}},
      {"a right click between left ones",
       [](PacedInput& in) {
         in.motion(5, 5);
         in.button(L, true);
         in.button(L, false);
         in.button(R, true);
         in.button(R, false);
         in.button(L, true);
         in.button(L, false);
       },
       {"mouseMoved 5,5", "leftButtonDown", "leftButtonUp", "rightButtonDown", "rightButtonUp",
        "leftButtonDown", "leftButtonUp"}},
      {"keys keep their place among clicks",
       [](PacedInput& in) {
         in.bytes({'a'});
         in.motion(7, 7);
         in.button(L, true);
         in.button(L, false);
         in.bytes({'b'});
         // Both bytes are queued in one call and reach the loop as a single key.
         in.bytes({0, 0x26});
       },
       {"key 97", "mouseMoved 7,7", "leftButtonDown", "leftButtonUp", "key 98", "key 267"}},
      {"focus lost with the button held",
       [](PacedInput& in) {
         in.motion(50, 60);
         in.button(L, true);
         // This queues the release that the loop would otherwise wait for with the button still
         // down.
         in.releaseButtons();
       },
       {"mouseMoved 50,60", "leftButtonDown", "leftButtonUp"}},
      {"focus lost with nothing held",
       [](PacedInput& in) {
         in.motion(50, 60);
         // With no button held there is nothing to release, so no event is added.
         in.releaseButtons();
       },
       {"mouseMoved 50,60"}},
      // The middle button held keeps the left from counting as held, and the
      // queue moves on although the loop never asks for its releases.
      {"the middle button held across a left click",
       [](PacedInput& in) {
         in.motion(3, 4);
         in.button(M, true);
         // This press brings no leftButtonDown, as the middle button is down too. Its release
         // still reports leftButtonUp, and the press after the middle release is the first to
         // count.
         in.button(L, true);
         in.button(L, false);
         in.button(M, false);
         in.button(L, true);
       },
       {"mouseMoved 3,4", "leftButtonUp", "leftButtonDown"}},
      // One change a pass for the middle button too: its press takes the
      // left from counting as held, and its release gives the left anew.
      {"a quick middle click while the left button is held",
       [](PacedInput& in) {
         in.motion(3, 4);
         in.button(L, true);
         in.button(M, true);
         // The left button stays down throughout, so its second leftButtonDown comes with no
         // leftButtonUp between.
         in.button(M, false);
       },
       {"mouseMoved 3,4", "leftButtonDown", "leftButtonDown"}},
      // A fast mouse: between two passes only the last place counts, and a
      // press or a release lands where the pointer was when it came.
      {"a hundred motions between each change",
       [](PacedInput& in) {
         // The three runs of motions end at x = 99, 199 and 299, and those are the places the loop
         // sees. The button changes keep the runs from merging into one.
         for (int x = 0; x < 100; ++x) in.motion(x, 1);
         in.button(L, true);
         for (int x = 100; x < 200; ++x) in.motion(x, 2);
         in.button(L, false);
         for (int x = 200; x < 300; ++x) in.motion(x, 3);
       },
       {"mouseMoved 99,1", "leftButtonDown", "mouseMoved 199,2", "leftButtonUp", "mouseMoved 299,3"}},
      {"a late release, after the button's last change still queued",
       [](PacedInput& in) {
         in.motion(5, 5);
         in.button(R, true);
         in.motion(8, 8);
         in.button(L, true);
         // The release goes in right after the right button's own press, ahead of the move to 8,8
         // and the left press. At the end of the queue it would make the right button seem held
         // during the left one's press.
         in.letGo(R);
       },
       {"mouseMoved 5,5", "rightButtonDown", "rightButtonUp", "mouseMoved 8,8", "leftButtonDown"}},
      {"a late release of a button not held",
       [](PacedInput& in) {
         in.motion(5, 5);
         in.letGo(L);
       },
       {"mouseMoved 5,5"}},
  };
  for (const PacingRow& row : rows) EXPECT_EQ(deliveredByLoop(row.queue), row.delivered) << row.name;
}

// The loop may wait only once a whole pass has seen nothing new and nothing
// is left to hand over.
TEST(PacedInput, IdleOnlyAfterAWholeQuietPass) {
  // Each row lists what beginPass returns at successive boundaries. One motion gives false as it
  // is handed over, false again because the pass just ended had something new, and then true. A
  // quick click needs one boundary more, since its press and release go to separate passes.
  const struct {
    const char* name;
    std::function<void(PacedInput&)> queue;
    bool readKeys;
    std::vector<bool> idleAtBoundary;
  } rows[] = {
      {"no input", [](PacedInput&) {}, true, {true, true}},
      {"one motion", [](PacedInput& in) { in.motion(1, 2); }, true, {false, false, true}},
      {"a quick click",
       [](PacedInput& in) {
         in.button(L, true);
         in.button(L, false);
       },
       true,
       {false, false, false, true}},
      {"two keys",
       [](PacedInput& in) {
         in.bytes({'a'}), in.bytes({0, 0x3B});
       },
       true,
       {false, false, false, true}},
      {"a key nobody reads", [](PacedInput& in) { in.bytes({'a'}); }, false, {false, false, false}},
  };
  for (const auto& row : rows) {
    // A new machine for each row keeps a key left unread in one from holding up the next.
    platform::Machine machine;
    PacedInput input;
    row.queue(input);
    std::vector<bool> idle;
    for (std::size_t i = 0; i < row.idleAtBoundary.size(); ++i) {
      // The result is about the pass that has just ended, so it is taken before this pass's
      // requests. A key still in the console keeps it false however many passes go by.
      idle.push_back(input.beginPass(machine));
      // One pass: the key, then the loop's five mouse requests.
      if (row.readKeys) machine.console.clear();
      for (const auto& [function, button] : LoopPassRequests) {
        Registers registers;
        registers.ax = function;
        registers.bx = button;
        machine.mouse.request(registers);
      }
    }
    EXPECT_EQ(idle, row.idleAtBoundary) << row.name;
  }
}

TEST(PacedInput, APressIsQueuedUntilHandedOver) {
  platform::Machine machine;
  PacedInput input;
  input.motion(1, 2);
  input.button(L, true);
  input.button(L, false);
  // The queue holds the motion, the press and the release. The first boundary hands over the
  // motion and the second the press, after which pressQueued turns false although the release
  // still waits.
  EXPECT_TRUE(input.pressQueued());
  input.beginPass(machine);
  EXPECT_TRUE(input.pressQueued()) << "the press waits for a pass that saw the motion";
  input.beginPass(machine);
  EXPECT_FALSE(input.pressQueued()) << "only the release is left";
}

TEST(PacedInput, PointerPlacedByTheProgramKeepsTheNextPassBusy) {
  platform::Machine machine;
  PacedInput input;
  // New input with nothing queued is idle at its first boundary, so the false below can come only
  // from pointerPlaced.
  ASSERT_TRUE(input.beginPass(machine));
  input.pointerPlaced();
  // The loop has yet to see the pointer's new place, so it must run one more pass before it may
  // wait. The notice counts once, and the boundary after is idle again.
  EXPECT_FALSE(input.beginPass(machine));
  EXPECT_TRUE(input.beginPass(machine));
}

}  // namespace
