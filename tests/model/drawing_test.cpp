/*
 * Checks how a Drawing stores elements and finds one by a point. The fixture owns the elements and
 * gives the drawing pointers, in the order that findAt then searches. The last test destroys a
 * drawing and shows that its element is still visible and can still draw.
 */
#include "model/drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/element_kinds.h"
#include "tests/support/recording_display.h"

namespace {

std::vector<Element*> contentsOf(const Drawing& drawing) {
  std::vector<Element*> items;
  for (CollectionIterator it(drawing.contents()); it.atEnd() == 0;) items.push_back(it.next());
  return items;
}

class DrawingTest : public ::testing::Test {
 protected:
  Element* add(Kind kind, Point a, Point b) {
    // The element is stored with its owner first, and the drawing gets the bare pointer.
    elements.push_back(makeElement(kind, &display, a, b));
    drawing.add(elements.back().get());
    return elements.back().get();
  }

  RecordingDisplay display;
  // Declared before the drawing, so that they outlive it.
  std::vector<std::unique_ptr<Element>> elements;
  Drawing drawing{&display};
};

TEST_F(DrawingTest, EmptyDrawingFindsNothing) {
  EXPECT_EQ(drawing.findAt(Point(0, 0)), nullptr);
  EXPECT_TRUE(contentsOf(drawing).empty());
}

TEST_F(DrawingTest, FindAtTakesTheEarliestElementWhoseBoxHoldsThePoint) {
  Element* const big = add(Kind::Ellipse, Point(100, 100), Point(300, 200));
  add(Kind::Rectangle, Point(150, 150), Point(160, 160));
  Element* const line = add(Kind::Line, Point(400, 10), Point(500, 90));
  Element* const overlapping = add(Kind::Line, Point(290, 190), Point(350, 250));
  const struct {
    Point p;
    Element* found;
  } cases[] = {
      // On the newer rectangle inside the ellipse's box: the ellipse wins.
      {Point(155, 155), big},     {Point(100, 100), big},         {Point(300, 200), big},
      {Point(99, 150), nullptr},  {Point(301, 150), nullptr},     {Point(200, 201), nullptr},
      {Point(400, 90), line},     {Point(500, 10), line},         {Point(450, 91), nullptr},
      {Point(295, 195), big},     {Point(320, 220), overlapping}, {Point(350, 250), overlapping},
      {Point(351, 250), nullptr},
  };
  // Edges belong to the box: 300,200 hits the ellipse and 301,150 misses. 400,90 is off the line
  // from 400,10 to 500,90 but in its box, so it hits. 295,195 lies in the boxes of both the
  // ellipse and the later line, and the ellipse, added first, is found.
  for (const auto& c : cases) EXPECT_EQ(drawing.findAt(c.p), c.found) << c.p.x << "," << c.p.y;
}

TEST_F(DrawingTest, AddKeepsTheOrderAndIgnoresRepeats) {
  Element* const first = add(Kind::Line, Point(0, 0), Point(9, 9));
  Element* const second = add(Kind::Rectangle, Point(0, 0), Point(9, 9));
  drawing.add(first);
  drawing.add(second);
  EXPECT_EQ(contentsOf(drawing), (std::vector<Element*>{first, second}));
  // The point is in both boxes, so the repeated add has not moved first behind second.
  EXPECT_EQ(drawing.findAt(Point(5, 5)), first);
}

TEST_F(DrawingTest, DestroyingTheDrawingLeavesItsElementsAlone) {
  RecordingDisplay other;
  auto kept = makeElement(Kind::Rectangle, &other, Point(1, 1), Point(30, 30));
  {
    Drawing shortLived(&other);
    shortLived.add(kept.get());
  }
  EXPECT_EQ(kept->isVisible(), 1);
  // Drops the calls made so far, so that what is found next comes from the move.
  other.take();
  kept->move(2, 2);
  EXPECT_FALSE(other.take().empty());
}

}  // namespace
