/*
 * Checks which display calls an element makes, and in what order, when it is made, shown, hidden,
 * moved, reshaped and destroyed. Each case builds a fresh element on a recording display, runs an
 * unrecorded preparation, empties the log, runs one action and compares the calls. The expected
 * logs are put together from figure, erasure and squares, joined in drawing order. The visibility
 * flags of the figure and of its handles are checked as well, since the two can differ.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/element_kinds.h"
#include "tests/support/recording_display.h"

namespace {

// Every element here is made from these two points, given out of order.
const Point a(10, 20);
const Point b(5, 8);
// A line keeps them as its ends; the four-corner kinds sort them into corners.
const Point lineEnd0 = a, lineEnd1 = b;
// The box of a and b runs from 5 to 10 across and from 8 to 20 down.
const Point topLeft(5, 8), topRight(10, 8), bottomLeft(5, 20), bottomRight(10, 20);

// Logs are compared as one string each, so that a mismatch prints both sequences as readable text.
std::string joined(const CallLog& log) {
  std::string text;
  for (const std::string& call : log) text += call + " ";
  return text;
}

// One expected value serves for all the handles, two on a line and four on the other kinds, so a
// half-shown set fails.
void allHandlesVisible(const Element& element, std::int16_t expected, const char* name) {
  for (std::int16_t i = 0; i < element.handleCount(); ++i)
    EXPECT_EQ(element.handle(i).visible, expected) << name << ": handle " << i;
}

TEST(ElementCalls, ConstructorDrawsTheFigureOnceWithoutHandles) {
  const struct {
    Kind kind;
    CallLog expected;
  } cases[] = {
      {Kind::Line, figure(Kind::Line, lineEnd0, lineEnd1)},
      {Kind::Rectangle, figure(Kind::Rectangle, topLeft, bottomRight)},
      {Kind::Ellipse, figure(Kind::Ellipse, topLeft, bottomRight)},
  };
  // The element is made from a and b as they stand, so the expected corners also check the
  // sorting. A new element is visible, its handles are hidden, and grabbed is -1 as none is held.
  for (const auto& c : cases) {
    RecordingDisplay display;
    const auto element = makeElement(c.kind, &display, a, b);
    EXPECT_EQ(joined(display.take()), joined(c.expected)) << kindName(c.kind);
    EXPECT_EQ(element->isVisible(), 1) << kindName(c.kind);
    EXPECT_EQ(element->grabbed(), -1) << kindName(c.kind);
    allHandlesVisible(*element, 0, kindName(c.kind));
  }
}

using Step = std::function<void(Element&)>;

// A row gives the state to start from, the one action recorded, and the flags it must leave. An
// empty expected log means that the action draws nothing at all.
struct OrderCase {
  const char* name;
  Kind kind;
  Step before;  // not recorded
  Step action;
  CallLog expected;
  std::int16_t visibleAfter;
  std::int16_t handlesVisibleAfter;
};

const Step nothing = [](Element&) {};
const Step showHandles = [](Element& e) { e.showHandles(); };
const Step hideHandles = [](Element& e) { e.hideHandles(); };
const Step hide = [](Element& e) { e.hide(); };
const Step showWithHandles = [](Element& e) { e.show(1); };
const Step showWithoutHandles = [](Element& e) { e.show(0); };

// Both steps are captured by value, because the parameters are gone by the time the returned step
// runs. Calls nest for longer preparations, as in then(then(hide, showHandles), grab(lineEnd0)).
Step then(Step first, Step second) {
  return [=](Element& e) {
    first(e);
    second(e);
  };
}

Step move(std::int16_t dx, std::int16_t dy) {
  return [=](Element& e) { e.move(dx, dy); };
}

Step moveHandle(std::int16_t dx, std::int16_t dy) {
  return [=](Element& e) { e.moveHandle(dx, dy); };
}

// A point on a handle grabs it; a point that misses them all also lets go of one grabbed before,
// so that a later moveHandle does nothing.
Step grab(Point p) {
  return [=](Element& e) { e.grabHandle(p); };
}

// The two parts differ in size and sign, so a mix-up of dx and dy would show: topLeft 5,8 goes to
// 8,6.
const Point d(3, -2);

// For a line or a rectangle, erasing records the same calls as drawing, so a move expects its
// figure twice, at the old place and at the new. The ellipse expects erasure for the first of
// these. Handles come off before the figure is erased and go on after it is drawn.
std::vector<OrderCase> orderCases() {
  const CallLog lineFigure = figure(Kind::Line, lineEnd0, lineEnd1);
  const CallLog lineHandles = squares({lineEnd0, lineEnd1});
  const CallLog rectangleFigure = figure(Kind::Rectangle, topLeft, bottomRight);
  // The squares are listed in handle index order, which is also the order they are drawn and
  // erased in.
  const CallLog cornerHandles = squares({topLeft, topRight, bottomLeft, bottomRight});
  const CallLog movedCorners = squares({topLeft + d, topRight + d, bottomLeft + d, bottomRight + d});
  // Reshaping a four-corner kind moves the grabbed corner and the two that share a side with it.
  // With bottomRight grabbed and moved by 3,-2, it goes from 10,20 to 13,18, topRight from 10,8 to
  // 13,8 and bottomLeft from 5,20 to 5,18, while topLeft stays.
  return {
      {"showHandles draws each square in index order", Kind::Line, nothing, showHandles, lineHandles, 1, 1},
      {"showHandles twice draws each square once", Kind::Line, showHandles, showHandles, {}, 1, 1},
      {"hideHandles on hidden handles draws nothing", Kind::Rectangle, nothing, hideHandles, {}, 1, 0},
      {"hideHandles erases each square", Kind::Rectangle, showHandles, hideHandles, cornerHandles, 1, 0},
      {"showHandles does not look at the figure", Kind::Line, hide, showHandles, lineHandles, 0, 1},
      {"show on a visible element draws no handle either", Kind::Line, nothing, showWithHandles, {}, 1, 0},
      {"show with handles draws the figure first", Kind::Line, hide, showWithHandles,
       lineFigure + lineHandles, 1, 1},
      {"show without handles", Kind::Rectangle, hide, showWithoutHandles, rectangleFigure, 1, 0},
      {"hide erases the handles before the figure", Kind::Line, showHandles, hide, lineHandles + lineFigure,
       0, 0},
      {"hide without handles shown", Kind::Rectangle, nothing, hide, rectangleFigure, 0, 0},
      {"hide on a hidden element draws nothing", Kind::Line, hide, hide, {}, 0, 0},
      {"hide on a hidden element leaves its handles",
       Kind::Rectangle,
       then(hide, showHandles),
       hide,
       {},
       0,
       1},
      {"move with hidden handles ends with them shown", Kind::Line, nothing, move(d.x, d.y),
       lineFigure + figure(Kind::Line, lineEnd0 + d, lineEnd1 + d) + squares({lineEnd0 + d, lineEnd1 + d}), 1,
       1},
      {"move by nothing erases and redraws", Kind::Rectangle, showHandles, move(0, 0),
       cornerHandles + rectangleFigure + rectangleFigure + cornerHandles, 1, 1},
      {"move of a hidden element draws it", Kind::Rectangle, hide, move(d.x, d.y),
       figure(Kind::Rectangle, topLeft + d, bottomRight + d) + movedCorners, 1, 1},
      {"move of a hidden element takes its shown squares along", Kind::Rectangle, then(hide, showHandles),
       move(d.x, d.y), cornerHandles + figure(Kind::Rectangle, topLeft + d, bottomRight + d) + movedCorners,
       1, 1},
      {"moveHandle of a hidden line takes its shown squares along", Kind::Line,
       then(then(hide, showHandles), grab(lineEnd0)), moveHandle(d.x, d.y),
       lineHandles + figure(Kind::Line, lineEnd0 + d, lineEnd1) + squares({lineEnd0 + d, lineEnd1}), 1, 1},
      {"line moveHandle moves the grabbed end alone", Kind::Line, then(grab(lineEnd1), showHandles),
       moveHandle(d.x, d.y),
       lineHandles + lineFigure + figure(Kind::Line, lineEnd0, lineEnd1 + d) +
           squares({lineEnd0, lineEnd1 + d}),
       1, 1},
      {"line moveHandle with no handle grabbed does nothing",
       Kind::Line,
       nothing,
       moveHandle(d.x, d.y),
       {},
       1,
       0},
      {"moveHandle after a missed grab does nothing",
       Kind::Rectangle,
       then(grab(topLeft), grab(Point(300, 300))),
       moveHandle(d.x, d.y),
       {},
       1,
       0},
      {"ellipse is drawn in copy mode, handles on top", Kind::Ellipse, hide, showWithHandles,
       figure(Kind::Ellipse, topLeft, bottomRight) + cornerHandles, 1, 1},
      {"ellipse hide erases the squares, then paints colour 0", Kind::Ellipse, showHandles, hide,
       cornerHandles + erasure(Kind::Ellipse, topLeft, bottomRight), 0, 0},
      {"ellipse move uses its own hide and show", Kind::Ellipse, nothing, move(d.x, d.y),
       erasure(Kind::Ellipse, topLeft, bottomRight) + figure(Kind::Ellipse, topLeft + d, bottomRight + d) +
           movedCorners,
       1, 1},
      {"ellipse moveHandle uses its own hide and show", Kind::Ellipse, grab(bottomRight),
       moveHandle(d.x, d.y),
       erasure(Kind::Ellipse, topLeft, bottomRight) + figure(Kind::Ellipse, topLeft, bottomRight + d) +
           squares({topLeft, topRight + Point(d.x, 0), bottomLeft + Point(0, d.y), bottomRight + d}),
       1, 1},
  };
}

TEST(ElementCalls, ShowHideMoveAndReshapeDrawInOrderAndKeepTheFlags) {
  for (const OrderCase& c : orderCases()) {
    RecordingDisplay display;
    const auto element = makeElement(c.kind, &display, a, b);
    c.before(*element);
    // Drops the calls of the construction and the preparation, leaving only those of the action.
    display.take();
    c.action(*element);
    EXPECT_EQ(joined(display.take()), joined(c.expected)) << kindName(c.kind) << ": " << c.name;
    EXPECT_EQ(element->isVisible(), c.visibleAfter) << kindName(c.kind) << ": " << c.name;
    allHandlesVisible(*element, c.handlesVisibleAfter, c.name);
  }
}

TEST(ElementCalls, DestructorHidesWithTheKindsOwnHide) {
  // A hidden element with its handles shown still erases the squares when destroyed, although hide
  // on such an element draws nothing. The ellipse rows expect erasure rather than figure: in C++ a
  // virtual call from a base class's destructor would no longer reach the ellipse's override.
  const struct {
    Kind kind;
    Step before;
    CallLog expected;
  } cases[] = {
      {Kind::Line, showHandles, squares({lineEnd0, lineEnd1}) + figure(Kind::Line, lineEnd0, lineEnd1)},
      {Kind::Rectangle, nothing, figure(Kind::Rectangle, topLeft, bottomRight)},
      {Kind::Ellipse, showHandles,
       squares({topLeft, topRight, bottomLeft, bottomRight}) + erasure(Kind::Ellipse, topLeft, bottomRight)},
      {Kind::Ellipse, hide, {}},
      {Kind::Rectangle, then(hide, showHandles), squares({topLeft, topRight, bottomLeft, bottomRight})},
      {Kind::Line, hide, {}},
  };
  for (const auto& c : cases) {
    RecordingDisplay display;
    auto element = makeElement(c.kind, &display, a, b);
    c.before(*element);
    display.take();
    // The element is destroyed here, while the display is still there to record it.
    element.reset();
    EXPECT_EQ(joined(display.take()), joined(c.expected)) << kindName(c.kind);
  }
}

}  // namespace
