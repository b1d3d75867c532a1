/*
 * Checks which points an element claims and which handle a point grabs. Elements are built on a
 * RecordingDisplay, whose take method hands over the calls logged so far and empties the log, so a
 * test can discard the drawing done at construction and then show that hit testing draws nothing.
 * grabHandle returns 1 or 0, and grabbed then gives the index of the handle, or -1 after a miss.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/element_kinds.h"
#include "tests/support/recording_display.h"

namespace {

TEST(HitTest, ContainsIsTheBoundingBoxWithItsEdges) {
  // Box from (10, 20) to (50, 60) for every kind, whatever the figure.
  const struct {
    Point p;
    std::int16_t inside;
  } cases[] = {
      {Point(10, 20), 1}, {Point(50, 60), 1},   {Point(10, 60), 1}, {Point(50, 20), 1}, {Point(30, 20), 1},
      {Point(30, 60), 1}, {Point(10, 40), 1},   {Point(50, 40), 1}, {Point(30, 40), 1}, {Point(48, 22), 1},
      {Point(9, 40), 0},  {Point(51, 40), 0},   {Point(30, 19), 0}, {Point(30, 61), 0}, {Point(9, 19), 0},
      {Point(51, 61), 0}, {Point(-30, -20), 0},
  };
  for (Kind kind : {Kind::Line, Kind::Rectangle, Kind::Ellipse}) {
    RecordingDisplay display;
    // Opposite corners in mixed order: the box must be sorted per axis to give left 10 and top 20.
    const auto element = makeElement(kind, &display, Point(50, 20), Point(10, 60));
    display.take();
    for (const auto& c : cases)
      EXPECT_EQ(element->contains(c.p), c.inside) << kindName(kind) << " at " << c.p.x << "," << c.p.y;
    EXPECT_TRUE(display.take().empty()) << kindName(kind);
  }
}

TEST(HitTest, ElementFromEqualPointsContainsOnlyThatPoint) {
  for (Kind kind : {Kind::Line, Kind::Rectangle, Kind::Ellipse}) {
    RecordingDisplay display;
    const auto element = makeElement(kind, &display, Point(7, 9), Point(7, 9));
    EXPECT_EQ(element->contains(Point(7, 9)), 1) << kindName(kind);
    for (Point near : {Point(6, 9), Point(8, 9), Point(7, 8), Point(7, 10)})
      EXPECT_EQ(element->contains(near), 0) << kindName(kind) << " at " << near.x << "," << near.y;
    for (std::int16_t i = 0; i < element->handleCount(); ++i) EXPECT_EQ(element->handle(i), Point(7, 9));
    // Three pixels off in both axes is still in reach, and with all handles on one point index 0
    // wins.
    EXPECT_EQ(element->grabHandle(Point(10, 6)), 1) << kindName(kind);
    EXPECT_EQ(element->grabbed(), 0) << kindName(kind);
  }
}

TEST(HitTest, GrabHandlePicksWithinThreePixelsInBothAxes) {
  // A rectangle from (100, 100) to (140, 130): handles 0 (100,100), 1 (140,100),
  // 2 (100,130), 3 (140,130).
  const struct {
    Point p;
    std::int16_t grabbed;
  } cases[] = {
      {Point(100, 100), 0},  {Point(103, 97), 0},  {Point(97, 103), 0},   {Point(103, 103), 0},
      {Point(104, 100), -1}, {Point(100, 96), -1}, {Point(104, 104), -1}, {Point(143, 97), 1},
      {Point(137, 133), 3},  {Point(97, 127), 2},  {Point(120, 115), -1}, {Point(144, 130), -1},
  };
  RecordingDisplay display;
  Rectangle rectangle(&display, Point(140, 130), Point(100, 100));
  display.take();
  for (const auto& c : cases) {
    EXPECT_EQ(rectangle.grabHandle(c.p), c.grabbed >= 0 ? 1 : 0) << c.p.x << "," << c.p.y;
    // Misses follow hits in the table, so -1 also shows that a failed grab drops the previous
    // handle.
    EXPECT_EQ(rectangle.grabbed(), c.grabbed) << c.p.x << "," << c.p.y;
  }
  EXPECT_TRUE(display.take().empty());
}

TEST(HitTest, OverlappingHandleAreasGoToTheLowestIndex) {
  const struct {
    Point p;
    std::int16_t grabbed;
  } cases[] = {
      {Point(52, 52), 0}, {Point(52, 50), 0}, {Point(53, 50), 0}, {Point(54, 50), 1},
      {Point(56, 50), 1}, {Point(52, 54), 2}, {Point(54, 54), 3}, {Point(57, 57), 3},
  };
  RecordingDisplay display;
  // Handles 0 to 3 are (50,50), (54,50), (50,54) and (54,54). Point (53,50) is nearer to handle 1
  // but within three of handle 0, so 0 wins; (54,50) is four away from 0 and goes to 1.
  Ellipse ellipse(&display, Point(50, 50), Point(54, 54));
  for (const auto& c : cases) {
    ellipse.grabHandle(c.p);
    EXPECT_EQ(ellipse.grabbed(), c.grabbed) << c.p.x << "," << c.p.y;
  }
}

TEST(HitTest, GrabHandleWorksWithHandlesShownOrHidden) {
  RecordingDisplay display;
  Line line(&display, Point(0, 0), Point(20, 0));
  EXPECT_EQ(line.grabHandle(Point(21, 2)), 1);
  EXPECT_EQ(line.grabbed(), 1);
  line.showHandles();
  EXPECT_EQ(line.grabHandle(Point(-2, -3)), 1);
  EXPECT_EQ(line.grabbed(), 0);
}

TEST(HitTest, FarApartCoordinatesDoNotWrapIntoReach) {
  RecordingDisplay display;
  // The distance is 32767 + 32767 = 65534, which wraps to -2 in 16 bits and would look like a hit,
  // so it must be computed in a wider type.
  Line line(&display, Point(-32767, -32767), Point(-32767, -32767));
  EXPECT_EQ(line.grabHandle(Point(32767, 32767)), 0);
  EXPECT_EQ(line.grabbed(), -1);
}

}  // namespace
