/*
 * Drives the selection tool through the whole program and checks chosen pixels for elements,
 * handles and blank ground after clicks, moves and reshapes. Lists of expected pixels are built
 * with handleAt() and joined(), and expect() turns them into the check of a script piece. The
 * pieces of a session build on each other, so a changed drag shifts the positions expected in the
 * pieces after it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/app/program_session.h"
#include "tests/support/colours.h"

namespace {

struct Expected {
  int x;
  int y;
  std::uint8_t value;
};

// The list is captured by value because the check runs later, inside run(), when the argument is
// gone. A wrong pixel does not stop the loop, so one run reports them all.
ProgramSession::Check expect(std::vector<Expected> pixels) {
  return [pixels](const platform::Framebuffer& screen) {
    for (const Expected& p : pixels) {
      EXPECT_EQ(screen.at(p.x, p.y), p.value) << "at " << p.x << "," << p.y;
    }
  };
}

// A rectangle (100, 100)-(200, 150) and a line (300, 300)-(400, 350), then the
// selection tool.
constexpr const char* TwoElementsAndSelection =
    "key alt+r\nmove 100 100\ndown left\nmove 200 150\nup left\n"
    "key alt+l\nmove 300 300\ndown left\nmove 400 350\nup left\n"
    "key alt+s\n";

// The corners of the handle square around (x, y): the square's outline passes
// there, and nothing else does in these drawings.
std::vector<Expected> handleAt(int x, int y, std::uint8_t value) {
  // Two opposite corners stand for the whole square: a handle at (100, 100) is looked for at (97,
  // 97) and (103, 103). With BlankValue the same pixels state that no handle is there.
  return {{x - 3, y - 3, value}, {x + 3, y + 3, value}};
}

std::vector<Expected> joined(std::initializer_list<std::vector<Expected>> parts) {
  std::vector<Expected> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The move takes the rectangle to (120, 110)-(220, 160) and the line to (320, 310)-(420, 360). The
// next two drags take hold one pixel beside a handle, and the handle moves by the length of the
// drag instead of jumping to the pointer: from (221, 161) to (251, 191) the corner goes from (220,
// 160) to (250, 190), and from (419, 359) to (449, 399) the line's end goes from (420, 360) to
// (450, 400).
TEST(ProgramSelection, SelectAddMoveReshapeAndPutAway) {
  ProgramSession session;
  session
      .then(std::string(TwoElementsAndSelection) + "move 150 125\ndown left\nup left\n",
            expect(joined({handleAt(100, 100, HandleValue), handleAt(200, 100, HandleValue),
                           handleAt(100, 150, HandleValue), handleAt(200, 150, HandleValue),
                           handleAt(300, 300, BlankValue)})))
      // A press on the line adds it; the rectangle stays selected.
      .then("move 350 325\ndown left\nup left\n",
            expect(joined({handleAt(300, 300, HandleValue), handleAt(400, 350, HandleValue),
                           handleAt(100, 100, HandleValue)})))
      // A drag from the rectangle's body moves both by (20, 10).
      .then("move 150 125\ndown left\nmove 160 130\nmove 170 135\nup left\n",
            expect(joined({{{120, 130, ElementValue},
                            {100, 130, BlankValue},
                            {320, 310, ElementValue},
                            {300, 300, BlankValue}},
                           handleAt(120, 110, HandleValue),
                           handleAt(100, 100, BlankValue),
                           handleAt(320, 310, HandleValue),
                           handleAt(300, 300, BlankValue),
                           handleAt(420, 360, HandleValue)})))
      // The bottom right corner, dragged by (30, 30), takes its row and column along.
      .then("move 221 161\ndown left\nmove 251 191\nup left\n",
            expect(joined({{{250, 150, ElementValue}, {220, 130, BlankValue}, {180, 190, ElementValue}},
                           handleAt(250, 190, HandleValue),
                           handleAt(250, 110, HandleValue),
                           handleAt(120, 190, HandleValue),
                           handleAt(120, 110, HandleValue),
                           handleAt(220, 160, BlankValue)})))
      // The line's far end moves alone.
      .then("move 419 359\ndown left\nmove 449 399\nup left\n",
            expect(joined({{{450, 400, ElementValue}, {420, 360, BlankValue}, {320, 310, ElementValue}},
                           handleAt(450, 400, HandleValue),
                           handleAt(420, 360, BlankValue),
                           handleAt(320, 310, HandleValue)})))
      .then("key esc\n", [](const platform::Framebuffer& screen) {
        EXPECT_TRUE(pixelsOf(screen, HandleValue).empty());
        // Only the handles go with the selection; both elements stay drawn.
        EXPECT_EQ(valuesOn(screen), (std::set<std::uint8_t>{BlankValue, ElementValue}));
      });
  const ProgramSession::Outcome outcome = session.run();
  EXPECT_EQ(outcome.piecesSpent, 6U);
  // With a tool current, the one Esc puts it away and the program runs on.
  EXPECT_FALSE(outcome.exitStatus);
}

// A handle of a selected element wins over the body of another element at
// the same point.
TEST(ProgramSelection, HandleBeforeBody) {
  // The Esc is needed before alt+r, since a tool key does nothing while another tool is current.
  // The press at (201, 151) lies inside the second rectangle, (190, 140)-(260, 200), but beside
  // the first one's corner handle at (200, 150). The drag by (10, 20) must bring that corner to
  // (210, 170) while the left edge stays at x = 100, so the first rectangle is reshaped, not
  // moved, and the second gets no handles.
  ProgramSession session;
  session.then(std::string(TwoElementsAndSelection) +
                   // A second rectangle over the first one's bottom right corner, drawn later.
                   "key esc\nkey alt+r\nmove 190 140\ndown left\nmove 260 200\nup left\nkey alt+s\n"
                   "move 150 125\ndown left\nup left\n"
                   "move 201 151\ndown left\nmove 211 171\nup left\n",
               expect(joined({{{210, 160, ElementValue}, {200, 130, BlankValue}, {100, 130, ElementValue}},
                              handleAt(210, 170, HandleValue),
                              handleAt(100, 100, HandleValue),
                              handleAt(260, 200, BlankValue)})));
  EXPECT_EQ(session.run().piecesSpent, 1U);
}

TEST(ProgramSelection, ClickSeenAsAReleaseOnlySelectsNothing) {
  // The semicolon puts press and release into the same pass; on separate lines, as in the other
  // tests, the same click selects the rectangle.
  ProgramSession session;
  session.then(
      std::string(TwoElementsAndSelection) + "move 150 125\ndown left; up left\n",
      [](const platform::Framebuffer& screen) { EXPECT_TRUE(pixelsOf(screen, HandleValue).empty()); });
  EXPECT_EQ(session.run().piecesSpent, 1U);
}

// What lies under the press decides: the drag starts on blank ground, then crosses the rectangle
// and ends on the line, yet neither is moved or newly selected, and the earlier selection is kept.
TEST(ProgramSelection, DragOnEmptySpaceChangesNothing) {
  platform::Framebuffer before;
  platform::Framebuffer after;
  ProgramSession session;
  session
      .then(std::string(TwoElementsAndSelection) + "move 150 125\ndown left\nup left\n",
            [&](const platform::Framebuffer& screen) { before = screen; })
      .then("move 500 50\ndown left\nmove 150 125\nmove 350 325\nup left\n",
            [&](const platform::Framebuffer& screen) { after = screen; });
  // Stops the test here if a check did not run, as the pictures compared below would not have been
  // filled in.
  ASSERT_EQ(session.run().piecesSpent, 2U);
  // Makes sure that there was a selection to lose; otherwise equal pictures would prove less.
  EXPECT_FALSE(pixelsOf(before, HandleValue).empty());
  EXPECT_TRUE(before == after);
}

}  // namespace
