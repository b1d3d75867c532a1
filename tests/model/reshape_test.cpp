/*
 * Builds lines, rectangles and ellipses on a recording display, grabs or moves them, and compares
 * handles and bounds with worked values. A reshape calls grabHandle first, since moveHandle shifts
 * the handle grabbed there, while move needs no grab. Corner kinds have four handles: 0 and 1
 * share a row, 2 and 3 the other, so 0 and 3 are opposite; a line has just its two ends. Bounds
 * follow from the first and last handle, so a kind with three handles has to stop at an assertion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/element_visitor.h"
#include "tests/support/element_kinds.h"
#include "tests/support/recording_display.h"

namespace {

// The two offsets differ, so a handle moved along the wrong axis, or by the other's amount, cannot
// pass.
constexpr std::int16_t dx = 5;
constexpr std::int16_t dy = 7;

// The first and last handles are a line's two ends or a box's opposite corners. Either may be the
// smaller on each axis, hence the min and max.
void expectBoundsOfFirstAndLastHandle(const Element& element, const char* what) {
  const Handle& first = element.handle(0);
  const Handle& last = element.handle(static_cast<std::int16_t>(element.handleCount() - 1));
  EXPECT_EQ(element.boundLeft(), std::min(first.x, last.x)) << what;
  EXPECT_EQ(element.boundRight(), std::max(first.x, last.x)) << what;
  EXPECT_EQ(element.boundTop(), std::min(first.y, last.y)) << what;
  EXPECT_EQ(element.boundBottom(), std::max(first.y, last.y)) << what;
}

// A kind of three handles, a triangle's vertices, that brings nothing of
// its own but its drawing.
class Triangle final : public Element {
 public:
  Triangle(Display* display, Point a, Point b, Point c) : Element(display) {
    count = 3;
    handles = std::make_unique<Handle[]>(3);
    handles[0] = a;
    handles[1] = b;
    handles[2] = c;
    show(0);
  }
  // Hiding has to happen here, while the object is still a Triangle: once the base destructor
  // runs, a virtual call to draw no longer reaches this override.
  ~Triangle() override { hideWithHandles(); }

  void draw(std::int16_t colour) override {
    // The remainder closes the outline: with three handles the edges run 0-1, 1-2 and 2-0.
    for (std::int16_t i = 0; i < count; ++i) display->drawLine(handles[i], handles[(i + 1) % count], colour);
  }
  void accept(ElementVisitor& /*visitor*/) const override {}
};

// Each case runs in a child process, which must exit with status 3 after printing the failed
// condition. The conditions are regular expressions, so the bars of "||" are escaped.
TEST(ReshapeDeathTest, AKindWithOtherHandlesThanEndsOrCornersEndsAtTheirRulesInsteadOfGoingWrong) {
  const struct {
    const char* name;
    void (*change)(Triangle&);
    const char* condition;
  } cases[] = {
      {"a reshape by the corner rule",
       [](Triangle& triangle) {
         // Handle 0 lies at this point; the grab must succeed for moveHandle to reach the corner
         // rule's check.
         triangle.grabHandle(Point(10, 10));
         triangle.moveHandle(dx, dy);
       },
       "count == 4"},
      {"a move, its bounds from the first and last handle", [](Triangle& triangle) { triangle.move(dx, dy); },
       "count == 2 \\|\\| count == 4"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          RecordingDisplay display;
          Triangle triangle(&display, Point(10, 10), Point(60, 10), Point(30, 50));
          c.change(triangle);
        },
        ::testing::ExitedWithCode(3),
        std::string("^Assertion failed: ") + c.condition + ", file element\\.cpp, line [0-9]+\n")
        << c.name;
  }
}

TEST(Reshape, CornerDragMovesItsRowVerticallyAndItsColumnHorizontally) {
  // Offset of each handle for each grabbed handle: the row moves by dy, the
  // column by dx, the opposite corner stays.
  const Point both(dx, dy), down(0, dy), across(dx, 0), still(0, 0);
  const std::array<std::array<Point, 4>, 4> offsets = {{
      {both, down, across, still},
      {down, both, still, across},
      {across, still, both, down},
      {still, across, down, both},
  }};
  // In handle order: 0 and 1 have y 20, 2 and 3 have y 60; 0 and 2 have x 10, 1 and 3 have x 50.
  const Point origin[4] = {Point(10, 20), Point(50, 20), Point(10, 60), Point(50, 60)};
  for (Kind kind : {Kind::Rectangle, Kind::Ellipse}) {
    for (std::int16_t grabbed = 0; grabbed < 4; ++grabbed) {
      RecordingDisplay display;
      const auto element = makeElement(kind, &display, origin[0], origin[3]);
      ASSERT_EQ(element->grabHandle(origin[grabbed]), 1);
      element->moveHandle(dx, dy);
      for (std::int16_t i = 0; i < 4; ++i)
        EXPECT_EQ(element->handle(i), origin[i] + offsets[grabbed][i])
            << kindName(kind) << ", grabbed " << grabbed << ", handle " << i;
      expectBoundsOfFirstAndLastHandle(*element, kindName(kind));
    }
  }
}

// Dragging handle 0 by (60, 50) takes it from (10, 20) to (70, 70), beyond handle 3 at (50, 60).
// The handles keep their numbers, while the bounds are sorted to 50..70 and 60..70.
TEST(Reshape, CornerDraggedPastTheOppositeOneKeepsIndicesAndOrderedBounds) {
  RecordingDisplay display;
  Rectangle rectangle(&display, Point(10, 20), Point(50, 60));
  ASSERT_EQ(rectangle.grabHandle(Point(10, 20)), 1);
  // Drops the calls recorded while building and grabbing, so that those counted below come from
  // moveHandle alone.
  display.take();
  rectangle.moveHandle(60, 50);
  const std::vector<std::string> calls = display.take();
  EXPECT_EQ(rectangle.handle(0), Point(70, 70));
  EXPECT_EQ(rectangle.handle(3), Point(50, 60));
  EXPECT_EQ(rectangle.boundLeft(), 50);
  EXPECT_EQ(rectangle.boundRight(), 70);
  EXPECT_EQ(rectangle.boundTop(), 60);
  EXPECT_EQ(rectangle.boundBottom(), 70);
  // Erased where it was, then drawn between handles 0 and 3 again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "drawRectangle(10,20,50,60,6)"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "drawRectangle(70,70,50,60,6)"), 1);
}

// The third case grabs at (12, 22), two pixels off handle 0 on both axes, and still takes it: a
// grab need not hit the exact point.
TEST(Reshape, LineEndMovesAloneAndBoundsFollowTheEnds) {
  const struct {
    Point grabAt;
    Point end0;
    Point end1;
  } cases[] = {
      {Point(5, 8), Point(10, 20), Point(8, 6)},
      {Point(10, 20), Point(13, 18), Point(5, 8)},
      {Point(12, 22), Point(13, 18), Point(5, 8)},
  };
  for (const auto& c : cases) {
    RecordingDisplay display;
    Line line(&display, Point(10, 20), Point(5, 8));
    ASSERT_EQ(line.grabHandle(c.grabAt), 1);
    line.moveHandle(3, -2);
    EXPECT_EQ(line.handle(0), c.end0) << "grabbed at " << c.grabAt.x << "," << c.grabAt.y;
    EXPECT_EQ(line.handle(1), c.end1) << "grabbed at " << c.grabAt.x << "," << c.grabAt.y;
    expectBoundsOfFirstAndLastHandle(line, "line");
  }
}

// Both ends lie under the grab, and the lower index wins, so a line of no length can still be
// pulled open.
TEST(Reshape, LineFromEqualPointsPullsHandleZeroAway) {
  RecordingDisplay display;
  Line line(&display, Point(40, 40), Point(40, 40));
  ASSERT_EQ(line.grabHandle(Point(40, 40)), 1);
  EXPECT_EQ(line.grabbed(), 0);
  line.moveHandle(-6, 9);
  EXPECT_EQ(line.handle(0), Point(34, 49));
  EXPECT_EQ(line.handle(1), Point(40, 40));
}

// The starting points are given larger first, so the bounds need sorting: x runs from 5 to 10 and
// y from 8 to 20, which (-7, 4) turns into -2..3 and 12..24. The negative left bound shows that a
// move is not stopped at zero.
TEST(Reshape, MoveShiftsEveryHandleAndTheBounds) {
  for (Kind kind : {Kind::Line, Kind::Rectangle, Kind::Ellipse}) {
    RecordingDisplay display;
    const auto element = makeElement(kind, &display, Point(10, 20), Point(5, 8));
    std::array<Point, 4> before{};
    for (std::int16_t i = 0; i < element->handleCount(); ++i)
      before[static_cast<std::size_t>(i)] = element->handle(i);
    element->move(-7, 4);
    for (std::int16_t i = 0; i < element->handleCount(); ++i)
      EXPECT_EQ(element->handle(i), before[static_cast<std::size_t>(i)] + Point(-7, 4))
          << kindName(kind) << " " << i;
    EXPECT_EQ(element->boundLeft(), -2) << kindName(kind);
    EXPECT_EQ(element->boundRight(), 3) << kindName(kind);
    EXPECT_EQ(element->boundTop(), 12) << kindName(kind);
    EXPECT_EQ(element->boundBottom(), 24) << kindName(kind);
  }
}

}  // namespace
