#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/program_session.h"
#include "tests/support/colours.h"

namespace {

// A drag from (100, 100) over (180, 140) to (200, 140) with the tool of the key.
constexpr const char* DragUntilRelease =
    "move 100 100\n"
    "down left\n"
    "move 180 140\n"
    "move 200 140\n";

struct KindRow {
  const char* key;
  // Pixels that the outline for (100, 100)-(200, 140) must cover.
  std::vector<Pixel> onOutline;
  // Pixels that the element must cover.
  std::vector<Pixel> onElement;
  bool elementIsTheOutline;  // drawn by the same primitive in another colour
};

TEST(ProgramDrag, EachCreationToolShowsItsOutlineThenLeavesItsElement) {
  const std::vector<KindRow> rows = {
      {"alt+l", {{100, 100}, {150, 120}, {200, 140}}, {{100, 100}, {150, 120}, {200, 140}}, true},
      {"alt+r", {{100, 100}, {200, 140}, {150, 100}, {100, 120}}, {{100, 100}, {200, 140}, {150, 140}}, true},
      // The diamond's edges pass through the midpoints between its corners;
      // the ellipse touches the middle of each side of its box.
      {"alt+e",
       {{125, 110}, {125, 130}, {175, 130}, {175, 110}},
       {{100, 120}, {200, 120}, {150, 100}, {150, 140}},
       false},
  };
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.key);
    std::set<Pixel> outline;
    std::set<Pixel> element;
    ProgramSession session;
    session
        .then(std::string("key ") + row.key + "\n" + DragUntilRelease,
              [&](const platform::Framebuffer& screen) {
                outline = pixelsOf(screen, OutlineValue);
                EXPECT_EQ(valuesOn(screen), (std::set<std::uint8_t>{0, OutlineValue}));
              })
        .then("up left\n", [&](const platform::Framebuffer& screen) {
          element = pixelsOf(screen, ElementValue);
          EXPECT_EQ(valuesOn(screen), (std::set<std::uint8_t>{0, ElementValue}));
        });
    const ProgramSession::Outcome outcome = session.run();
    ASSERT_EQ(outcome.piecesSpent, 2U);
    for (const Pixel& p : row.onOutline) EXPECT_TRUE(outline.contains(p)) << p.first << "," << p.second;
    for (const Pixel& p : row.onElement) EXPECT_TRUE(element.contains(p)) << p.first << "," << p.second;
    if (row.elementIsTheOutline) {
      EXPECT_EQ(element, outline);
    }
  }
}

// The element is made from the press and the release position, whichever way
// the drag went; the intermediate outlines leave nothing behind.
TEST(ProgramDrag, DragUpAndLeftLeavesTheSameRectangle) {
  std::set<Pixel> forwards;
  std::set<Pixel> backwards;
  for (auto [from, to, result] :
       {std::tuple{"100 100", "200 140", &forwards}, std::tuple{"200 140", "100 100", &backwards}}) {
    ProgramSession session;
    session.then(
        std::string("key alt+r\nmove ") + from + "\ndown left\nmove 300 300\nmove " + to + "\nup left\n",
        [into = result](const platform::Framebuffer& screen) { *into = pixelsOf(screen, ElementValue); });
    session.run();
  }
  EXPECT_FALSE(forwards.empty());
  EXPECT_EQ(forwards, backwards);
  EXPECT_TRUE(forwards.contains({100, 100}));
  EXPECT_TRUE(forwards.contains({200, 140}));
}

// Press and release between the same two passes reach the tool as a release
// alone: nothing is made, and the tool still serves the next drag.
TEST(ProgramDrag, ClickSeenAsAReleaseOnlyMakesNothing) {
  ProgramSession session;
  session
      .then("key alt+l\nmove 100 100\ndown left; up left\n",
            [](const platform::Framebuffer& screen) {
              EXPECT_EQ(valuesOn(screen), (std::set<std::uint8_t>{0}));
            })
      .then("down left\nmove 150 130\nup left\n", [](const platform::Framebuffer& screen) {
        const std::set<Pixel> line = pixelsOf(screen, ElementValue);
        EXPECT_TRUE(line.contains({100, 100}));
        EXPECT_TRUE(line.contains({150, 130}));
      });
  EXPECT_EQ(session.run().piecesSpent, 2U);
}

}  // namespace
