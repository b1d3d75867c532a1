/*
 * Checks what the mouse reports for scripted input on a headless host, and what it passes on to
 * the driver. The fixture puts the host in use and resets the mouse; its tests then alternate
 * batches of input with queries. A reported press, release or move is used up by the query that
 * reports it, so the order of the expectations within a test matters. The host's own mouse shows
 * what reached the driver, to be compared with what the mouse object says. One test uses a
 * recording host instead, to compare the exact requests.
 */
#include "devices/ms_mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless_host.h"
#include "tests/support/recording_host.h"
#include "tests/support/screen_fixture.h"

namespace {

using platform::MouseDriver;

// The real mouse on the driver stand-in of a headless host; steps are
// applied between queries, as input arrives between passes.
class MSMouseTest : public ::testing::Test {
 protected:
  // The host is in use before the mouse is constructed and reset, because members are initialised
  // in the order they are declared; keep host above mouse.
  explicit MSMouseTest(bool driver = true) : host(platform::useHeadlessHost(options(driver))) {
    mouse.reset();
  }

  static platform::HeadlessOptions options(bool driver) {
    platform::HeadlessOptions made;
    made.mouseDriver = driver;
    return made;
  }

  // Applies the whole batch before the next query. A press and a release in one call are therefore
  // a click that no query could see halfway; give them in two calls to query in between.
  void input(const std::vector<platform::InputStep>& steps) { host.apply(steps); }

  platform::HeadlessHost& host;
  MSMouse mouse;
};

class MSMouseWithoutDriverTest : public MSMouseTest {
 protected:
  // The choice is passed to the base constructor because its body already resets the mouse, which
  // must find the driver missing by then.
  MSMouseWithoutDriverTest() : MSMouseTest(false) {}
};

// One button's press and release queries, so both buttons share the cases.
struct ButtonQueries {
  const char* name;
  int button;
  // Pointers to members, called as (mouse.*b.pressed)() on the fixture's own mouse.
  std::int16_t (MSMouse::*pressed)();
  std::int16_t (MSMouse::*released)();
};

const ButtonQueries buttons[] = {
    {"left", MouseDriver::Left, &MSMouse::leftPressed, &MSMouse::leftReleased},
    {"right", MouseDriver::Right, &MSMouse::rightPressed, &MSMouse::rightReleased},
};

TEST_F(MSMouseTest, ResetFindsTheDriver) {
  EXPECT_EQ(mouse.isPresent(), 1);
  EXPECT_EQ(mouse.isVisible(), 0);
}

// The left button's pass ends released and with its release consumed, so the right button's pass
// starts from a clean state.
TEST_F(MSMouseTest, EachPressAndReleaseIsReportedOnce) {
  for (const ButtonQueries& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ((mouse.*b.pressed)(), 0);
    EXPECT_EQ((mouse.*b.released)(), 0);
    input({pressStep(b.button)});
    EXPECT_EQ((mouse.*b.pressed)(), 1);
    EXPECT_EQ((mouse.*b.pressed)(), 0) << "held, not pressed again";
    EXPECT_EQ((mouse.*b.released)(), 0);
    input({releaseStep(b.button)});
    EXPECT_EQ((mouse.*b.pressed)(), 0);
    EXPECT_EQ((mouse.*b.released)(), 1);
    EXPECT_EQ((mouse.*b.released)(), 0) << "the release count was consumed";
  }
}

TEST_F(MSMouseTest, BothButtonsHeldCountAsNeither) {
  input({pressStep(MouseDriver::Left), pressStep(MouseDriver::Right)});
  EXPECT_EQ(mouse.leftPressed(), 0);
  EXPECT_EQ(mouse.rightPressed(), 0);
  input({releaseStep(MouseDriver::Right)});
  EXPECT_EQ(mouse.leftPressed(), 1) << "the left one alone now counts as a new press";
  EXPECT_EQ(mouse.rightReleased(), 1) << "a release without a reported press";
}

// Left is reported only when it is the sole button down: with Middle also held the query gives 0,
// and once Middle is up the same unbroken hold of Left gives 1.
TEST_F(MSMouseTest, ThirdButtonKeepsLeftFromCountingAsHeld) {
  input({pressStep(MouseDriver::Left), pressStep(MouseDriver::Middle)});
  EXPECT_EQ(mouse.leftPressed(), 0);
  input({releaseStep(MouseDriver::Middle)});
  EXPECT_EQ(mouse.leftPressed(), 1);
}

// By the time of the press query the button is up again, so it gives 0, while the release is
// counted and still waits to be asked for.
TEST_F(MSMouseTest, ClickBetweenQueriesIsSeenAsReleaseOnly) {
  for (const ButtonQueries& b : buttons) {
    SCOPED_TRACE(b.name);
    input({pressStep(b.button), releaseStep(b.button)});
    EXPECT_EQ((mouse.*b.pressed)(), 0);
    EXPECT_EQ((mouse.*b.released)(), 1);
  }
}

// The release query that reports a release also lets go of the held state:
// a new press after it counts, with no press query in between.
TEST_F(MSMouseTest, ReportedReleaseLetsTheNextPressCount) {
  for (const ButtonQueries& b : buttons) {
    SCOPED_TRACE(b.name);
    input({pressStep(b.button)});
    ASSERT_EQ((mouse.*b.pressed)(), 1);
    input({releaseStep(b.button)});
    ASSERT_EQ((mouse.*b.released)(), 1);
    input({pressStep(b.button)});
    EXPECT_EQ((mouse.*b.pressed)(), 1);
    input({releaseStep(b.button)});
    EXPECT_EQ((mouse.*b.released)(), 1);
  }
}

// Two presses and two releases go in, but one of each comes out. At the second pair of queries the
// button is down again, so no release is reported, and without one the new press passes for the
// old hold.
TEST_F(MSMouseTest, ReleaseAndNewPressBetweenQueriesLoseTheClick) {
  input({pressStep(MouseDriver::Left)});
  ASSERT_EQ(mouse.leftPressed(), 1);
  input({releaseStep(MouseDriver::Left), pressStep(MouseDriver::Left)});
  EXPECT_EQ(mouse.leftReleased(), 0);
  EXPECT_EQ(mouse.leftPressed(), 0);
  input({releaseStep(MouseDriver::Left)});
  EXPECT_EQ(mouse.leftReleased(), 1);
  EXPECT_EQ(mouse.leftPressed(), 0);
}

// The recorded position starts at 0,0 and changes only in moved, which is why the first call
// reports the driver's 320,240 as a move. The last step, from 10,20 to 10,21, shows that a change
// in one coordinate is enough.
TEST_F(MSMouseTest, MovedReportsEachChangeOnce) {
  EXPECT_EQ(mouse.x(), 0);
  EXPECT_EQ(mouse.y(), 0);
  EXPECT_EQ(mouse.moved(), 1) << "the driver starts at the screen's centre";
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(320, 240));
  EXPECT_EQ(mouse.moved(), 0);
  input({moveStep(10, 20)});
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(320, 240)) << "recorded only by moved";
  EXPECT_EQ(mouse.moved(), 1);
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(10, 20));
  EXPECT_EQ(mouse.moved(), 0);
  input({moveStep(10, 21)});
  EXPECT_EQ(mouse.moved(), 1);
}

// The driver has the new position at once, but x and y keep 320,240 until moved compares the two.
// Setting 100,50 a second time leaves no difference, so nothing is reported.
TEST_F(MSMouseTest, SetPositionIsReportedByTheNextMoved) {
  ASSERT_EQ(mouse.moved(), 1);
  mouse.setPosition(Point(100, 50));
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(320, 240));
  EXPECT_EQ(Point(host.mouse().x(), host.mouse().y()), Point(100, 50));
  EXPECT_EQ(mouse.moved(), 1);
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(100, 50));
  mouse.setPosition(Point(100, 50));
  EXPECT_EQ(mouse.moved(), 0);
}

TEST_F(MSMouseTest, ResetKeepsTheRecordedPositionAndHidesTheCursor) {
  input({moveStep(30, 40)});
  ASSERT_EQ(mouse.moved(), 1);
  mouse.show();
  mouse.reset();
  EXPECT_EQ(mouse.isVisible(), 0);
  EXPECT_FALSE(host.mouse().cursorShown());
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(30, 40));
}

// The driver counts hides; a hide with the cursor already hidden must not
// reach it, or one show would no longer bring the cursor back.
TEST_F(MSMouseTest, OneShowUndoesAnyNumberOfHides) {
  // Of the three hides only the first may reach the driver; if all did, the single show below
  // would leave its count two short.
  mouse.show();
  for (int i = 0; i < 3; ++i) mouse.hide();
  EXPECT_EQ(mouse.isVisible(), 0);
  EXPECT_FALSE(host.mouse().cursorShown());
  mouse.show();
  EXPECT_EQ(mouse.isVisible(), 1);
  EXPECT_TRUE(host.mouse().cursorShown());
}

TEST_F(MSMouseTest, SetCursorShapeLeavesTheCursorShown) {
  // The hidden case comes first, while the cursor has not been shown yet; the hide at the end of
  // the pass gives the second case its known start.
  for (const bool shownBefore : {false, true}) {
    if (shownBefore) mouse.show();
    mouse.setCursorShape(CrossCursor);
    EXPECT_EQ(mouse.isVisible(), 1) << "shown before: " << shownBefore;
    EXPECT_TRUE(host.mouse().cursorShown()) << "shown before: " << shownBefore;
    mouse.hide();
  }
}

// The driver is given the new shape with the cursor off the screen, so that
// the old shape is taken away whole before the new one is drawn.
TEST(MSMouseRequests, ChangingTheShapeHidesTheCursorThenDefinesItThenShowsIt) {
  // Expected as the second value of request 9, which defines the shape; requests 1 and 2 show and
  // hide the cursor.
  const std::uint16_t crossHotSpotX = 7;
  const struct {
    const char* name;
    bool shownBefore;
    std::vector<MouseRequest> requests;
  } rows[] = {
      {"shown before", true, {{2, 0}, {9, crossHotSpotX}, {1, 0}}},
      {"hidden before: nothing to hide", false, {{9, crossHotSpotX}, {1, 0}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own host and mouse, so the visibility left by one row cannot change the
    // requests of the next.
    RecordingHost& host = useRecordingHost();
    MSMouse mouse;
    mouse.reset();
    if (row.shownBefore) mouse.show();
    // Drops the requests made by reset and show, leaving only those of setCursorShape to compare.
    host.requests.clear();
    mouse.setCursorShape(CrossCursor);
    EXPECT_EQ(host.requests, row.requests);
    EXPECT_TRUE(host.mouse().cursorShown());
  }
}

// One value lies below the table and one above it. A refused shape must also leave the cursor
// hidden, although an accepted one shows it.
TEST_F(MSMouseTest, ShapeOutsideTheTableChangesNothing) {
  for (const std::int16_t shape : {std::int16_t{-1}, std::int16_t{5}}) {
    const std::uint32_t before = host.mouse().cursorVersion();
    mouse.setCursorShape(shape);
    EXPECT_EQ(mouse.isVisible(), 0) << shape;
    EXPECT_EQ(host.mouse().cursorVersion(), before) << shape;
  }
}

// The input still moves the host's mouse to 10,20, and that it stays there shows that setPosition
// with 5,5 did not get through. The mouse object keeps its initial 0,0 because moved reports
// nothing.
TEST_F(MSMouseWithoutDriverTest, EverythingWorksAndNothingIsReported) {
  input({moveStep(10, 20), pressStep(MouseDriver::Left)});
  EXPECT_EQ(mouse.isPresent(), 0);
  mouse.show();
  mouse.setCursorShape(CrossCursor);
  mouse.setPosition(Point(5, 5));
  EXPECT_EQ(mouse.isVisible(), 0);
  EXPECT_EQ(mouse.leftPressed(), 0);
  EXPECT_EQ(mouse.rightPressed(), 0);
  EXPECT_EQ(mouse.moved(), 0);
  input({releaseStep(MouseDriver::Left)});
  EXPECT_EQ(mouse.leftReleased(), 0);
  EXPECT_EQ(mouse.rightReleased(), 0);
  EXPECT_EQ(Point(mouse.x(), mouse.y()), Point(0, 0));
  EXPECT_FALSE(host.mouse().cursorShown()) << "the driver was never addressed";
  EXPECT_EQ(Point(host.mouse().x(), host.mouse().y()), Point(10, 20));
}

}  // namespace
