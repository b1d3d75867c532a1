/*
 * Plays key and mouse scripts through the whole program and checks the colour values left on the
 * screen, to pin down when Esc puts a tool away, when it ends the program and which input is
 * ignored. Each test queues pieces with then(), and their checks run inside run(). Where Esc must
 * end the program, a line drag follows it in the same piece; that piece must never be spent, so
 * piecesSpent stays below the number queued.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/program_session.h"
#include "tests/support/colours.h"

namespace {

const std::set<std::uint8_t> blankScreen = {0};

// Holds no tool key, so it leaves a line only if a tool is already current.
constexpr const char* DrawALine = "move 10 10\ndown left\nmove 60 40\nup left\n";

TEST(ProgramKeys, EscWithoutAToolQuitsAtOnce) {
  ProgramSession session;
  session.then(std::string("key esc\nkey alt+l\n") + DrawALine);
  const ProgramSession::Outcome outcome = session.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.piecesSpent, 0U);
  // The cursor, too, is gone before graphics mode is left.
  EXPECT_EQ(valuesOn(outcome.lastPicture), blankScreen);
}

// The first drag comes after the tool was put away and must draw nothing. The second piece ends
// the program at its Esc, so only one piece counts as spent.
TEST(ProgramKeys, EscPutsTheToolAwayAndEscAgainQuits) {
  ProgramSession session;
  session
      .then(std::string("key alt+r\nkey esc\n") + DrawALine,
            [](const platform::Framebuffer& screen) { EXPECT_EQ(valuesOn(screen), blankScreen); })
      .then("key esc\n" + std::string("key alt+l\n") + DrawALine);
  const ProgramSession::Outcome outcome = session.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.piecesSpent, 1U);
  EXPECT_EQ(valuesOn(outcome.lastPicture), blankScreen);
}

// The two Escs during the drag neither drop the outline nor end the program; the release still
// makes the element. The single Esc of the third piece then quits, which shows that the tool was
// already put away by then.
TEST(ProgramKeys, EscDuringADragWaitsForTheRelease) {
  ProgramSession session;
  session
      .then("key alt+l\nmove 100 100\ndown left\nmove 200 150\nkey esc\nkey esc\n",
            [](const platform::Framebuffer& screen) {
              EXPECT_TRUE(screen.at(200, 150) == OutlineValue);
              EXPECT_TRUE(pixelsOf(screen, ElementValue).empty());
            })
      .then("up left\n",
            [](const platform::Framebuffer& screen) {
              EXPECT_TRUE(pixelsOf(screen, OutlineValue).empty());
              EXPECT_EQ(screen.at(200, 150), ElementValue);
            })
      .then("key esc\nkey alt+l\n" + std::string(DrawALine));
  const ProgramSession::Outcome outcome = session.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.piecesSpent, 2U);
  // The line of the third piece would have started here.
  EXPECT_EQ(outcome.lastPicture.at(10, 10), 0);
}

// Letters without Alt, other Alt keys, tool keys while a tool is current and
// the right button all leave the screen and the current tool as they were.
TEST(ProgramKeys, RightButtonAndOtherKeysDoNothing) {
  ProgramSession session;
  session
      .then(
          "key l\nkey L\nkey s\nkey alt+x\nkey f1\nkey enter\n"
          "move 50 50\ndown right\nmove 90 90\nup right\n" +
              std::string(DrawALine),
          [](const platform::Framebuffer& screen) { EXPECT_EQ(valuesOn(screen), blankScreen); })
      .then(
          "key alt+l\nkey alt+s\nkey alt+r\nkey e\nkey alt+f2\n"
          "move 100 100\ndown right\nmove 200 150\nup right\n",
          [](const platform::Framebuffer& screen) { EXPECT_EQ(valuesOn(screen), blankScreen); })
      // Still the line tool: a left drag from where the pointer is.
      .then("down left\nmove 150 150\nup left\n", [](const platform::Framebuffer& screen) {
        const std::set<Pixel> line = pixelsOf(screen, ElementValue);
        EXPECT_TRUE(line.contains({200, 150}));
        EXPECT_TRUE(line.contains({150, 150}));
        EXPECT_TRUE(line.contains({175, 150}));
        // The right drag left the pointer at (200, 150), so the line runs level from x = 150 to x
        // = 200: 200 - 150 + 1 = 51 pixels.
        EXPECT_EQ(line.size(), 51U);
      });
  const ProgramSession::Outcome outcome = session.run();
  EXPECT_EQ(outcome.piecesSpent, 3U);
  EXPECT_FALSE(outcome.exitStatus);
}

}  // namespace
