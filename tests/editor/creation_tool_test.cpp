/*
 * Checks how the shape-making tools turn a press, a drag and a release into one element, by
 * comparing the display calls recorded at each step. The display's pointer is set before a tool is
 * built, because the tool takes its starting position from there, and setup calls are drained so
 * that they do not show in the result. The line tool is run through its state table; the other
 * kinds are compared by outline and element. A finished tool is gone, so later checks read the
 * owner, the display or the drawing.
 */
#include "editor/creation_tool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "editor/ellipse_tool.h"
#include "editor/line_tool.h"
#include "editor/rectangle_tool.h"
#include "model/drawing.h"
#include "tests/support/recording_display.h"
#include "tests/support/tool_owner.h"
#include "tests/support/tool_table.h"

namespace {

using Calls = std::vector<std::string>;

class LineToolMachine : public testing::Test {
 protected:
  // The tool starts at (10, 10); Dragging has been dragged to (30, 20).
  void enter(std::int16_t state) {
    // Set before the tool is built, since the constructor asks the display for the pointer and
    // starts from that position.
    display.pointer = Point(10, 10);
    Tool& tool = owner.make<LineTool>(drawing, display);
    if (state == CreationTool::Dragging) {
      tool.press();
      tool.moveTo(Point(30, 20));
    }
    display.take();
  }

  // Asked through the owner, because a release or cancel can destroy the tool; an empty owner
  // reads as Gone.
  std::int16_t state() const { return owner.tool ? owner.tool->currentState() : Gone; }

  // Members are destroyed in reverse order, so a tool still held by the owner goes before the
  // drawing and the display it was built on.
  RecordingDisplay display;
  Drawing drawing{&display};
  ToolOwner owner;
};

TEST_F(LineToolMachine, EachStateAndOperation) {
  const std::int16_t Idle = CreationTool::Idle;
  const std::int16_t Dragging = CreationTool::Dragging;
  const Point anchor(10, 10), dragged(30, 20), elsewhere(40, 5);
  // A moveTo while dragging draws the old outline again to erase it, then the new one: moveBy(10,
  // -15) takes (30, 20) to (40, 5), so the outline to dragged comes before the one to elsewhere.
  const std::vector<ToolRow> rows = {
      {"Idle moveTo", Idle, moveBy(30, -5), {}, Idle},
      {"Idle press", Idle, Press, draggedOutline(Kind::Line, anchor, anchor), Dragging},
      {"Idle release", Idle, Release, {}, Idle},
      {"Idle cancel", Idle, Cancel, cursor(ArrowCursor), Gone},
      {"Dragging moveTo", Dragging, moveBy(10, -15),
       draggedOutline(Kind::Line, anchor, dragged) + draggedOutline(Kind::Line, anchor, elsewhere), Dragging},
      // A motion to where the pointer already is still erases and redraws.
      {"Dragging moveTo the same point", Dragging, moveBy(0, 0),
       draggedOutline(Kind::Line, anchor, dragged) + draggedOutline(Kind::Line, anchor, dragged), Dragging},
      {"Dragging press", Dragging, Press, {}, Dragging},
      {"Dragging release", Dragging, Release,
       draggedOutline(Kind::Line, anchor, dragged) + figure(Kind::Line, anchor, dragged) +
           cursor(ArrowCursor),
       Gone},
      {"Dragging cancel", Dragging, Cancel, {}, Dragging},
  };
  for (const ToolRow& row : rows) {
    SCOPED_TRACE(row.name);
    owner.tool.reset();
    owner.doneCalls = 0;
    enter(row.from);
    const Point before = owner.tool->lastPosition();
    row.step.applyTo(*owner.tool);
    EXPECT_EQ(display.take(), row.calls);
    EXPECT_EQ(state(), row.next);
    EXPECT_EQ(owner.doneCalls, row.next == Gone ? 1 : 0);
    if (row.next != Gone) {
      EXPECT_EQ(owner.tool->lastPosition(), row.step.pointerAfter(before));
    }
  }
}

// The press anchors at the last motion, (50, 60), not at the (10, 10) read on construction, and
// shows an outline of no length there.
TEST_F(LineToolMachine, MoveInIdleOnlyFollowsThePointer) {
  enter(CreationTool::Idle);
  owner.tool->moveTo(Point(50, 60));
  owner.tool->press();
  EXPECT_EQ(display.take(), (Calls{"setWriteMode(1)", "drawLine(50,60,50,60,12)"}));
}

// The drag ends above and left of the press, and the handles keep press-then-release order instead
// of being sorted. The probe (5, 5) lies in the box from (2, 3) to (10, 10), though the line
// itself passes near y = 5.6 there.
TEST_F(LineToolMachine, ReleaseAddsTheElementFromAnchorToEnd) {
  enter(CreationTool::Dragging);
  owner.tool->moveTo(Point(2, 3));
  owner.tool->release();
  const Element* line = drawing.findAt(Point(5, 5));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->handle(0), Point(10, 10));
  EXPECT_EQ(line->handle(1), Point(2, 3));
  EXPECT_EQ(line->isVisible(), 1);
}

TEST_F(LineToolMachine, ReleaseWithoutMotionMakesAZeroLengthElement) {
  enter(CreationTool::Idle);
  owner.tool->press();
  owner.tool->release();
  const Element* line = drawing.findAt(Point(10, 10));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->handle(0), line->handle(1));
}

// A cancel is ignored during a drag, so the release still completes the line; (20, 15) is its
// midpoint.
TEST_F(LineToolMachine, EscWhileDraggingKeepsOutlineAndTool) {
  enter(CreationTool::Dragging);
  for (int i = 0; i < 3; ++i) owner.tool->cancel();
  EXPECT_TRUE(display.take().empty());
  owner.tool->release();
  EXPECT_EQ(owner.doneCalls, 1);
  EXPECT_NE(drawing.findAt(Point(20, 15)), nullptr);
}

struct KindRow {
  const char* name;
  std::function<Tool&(ToolOwner&, Drawing&, Display&)> make;
  Point a;
  Point b;
  Calls outline;  // for (a, b)
  Calls element;  // drawn when made from (a, b)
};

template <class Kind>
Tool& makeTool(ToolOwner& owner, Drawing& drawing, Display& display) {
  return owner.make<Kind>(drawing, display);
}

// Pressed at a and dragged to b, each kind shows its outline for (a, b),
// erases it on the release by drawing it again, then shows its element.
TEST(CreationToolKinds, OutlineAndElementOfEachKind) {
  // The ellipse's outline joins the middles of its box's sides: for (10, 10) to (31, 20) the
  // middle x is 41 / 2 = 20 and the middle y is 15. The rectangle is dragged backwards: its
  // outline keeps the drag order, its element gets sorted corners.
  const std::vector<KindRow> rows = {
      {"line",
       makeTool<LineTool>,
       {10, 10},
       {31, 20},
       {"drawLine(10,10,31,20,12)"},
       {"setWriteMode(1)", "drawLine(10,10,31,20,6)"}},
      {"rectangle",
       makeTool<RectangleTool>,
       {31, 20},
       {10, 10},
       {"drawRectangle(31,20,10,10,12)"},
       {"setWriteMode(1)", "drawRectangle(10,10,31,20,6)"}},
      {"ellipse",
       makeTool<EllipseTool>,
       {10, 10},
       {31, 20},
       {"drawLine(20,10,10,15,12)", "drawLine(10,15,20,20,12)", "drawLine(20,20,31,15,12)",
        "drawLine(31,15,20,10,12)"},
       {"setWriteMode(0)", "drawEllipse(10,10,31,20,6)"}},
      // Halves truncate toward zero: -5 / 2 is -2, where a shift gives -3.
      {"ellipse left of and above the origin",
       makeTool<EllipseTool>,
       {-5, -5},
       {0, 0},
       {"drawLine(-2,-5,-5,-2,12)", "drawLine(-5,-2,-2,0,12)", "drawLine(-2,0,0,-2,12)",
        "drawLine(0,-2,-2,-5,12)"},
       {"setWriteMode(0)", "drawEllipse(-5,-5,0,0,6)"}},
  };
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingDisplay display;
    Drawing drawing(&display);
    ToolOwner owner;
    display.pointer = row.a;
    Tool& tool = row.make(owner, drawing, display);
    tool.press();
    display.take();
    tool.moveTo(row.b);
    Calls outline = {"setWriteMode(1)"};
    outline.insert(outline.end(), row.outline.begin(), row.outline.end());
    Calls drawn = display.take();
    // The motion erases the outline of no size at a, then draws the one for (a, b), with equally
    // many calls. The size is asserted first because the next line steps that far into drawn.
    ASSERT_EQ(drawn.size(), 2 * outline.size());
    EXPECT_EQ(Calls(drawn.begin() + static_cast<long>(outline.size()), drawn.end()), outline);

    // The release ends the tool, so the reference must not be used after this.
    tool.release();
    Calls expected = outline;  // erasing draws the same outline again
    expected.insert(expected.end(), row.element.begin(), row.element.end());
    expected.push_back("setCursor(0)");
    EXPECT_EQ(display.take(), expected);
    EXPECT_EQ(owner.doneCalls, 1);
  }
}

TEST(CreationToolKinds, ConstructionAsksThePointerAndSetsTheCrossHair) {
  RecordingDisplay display;
  Drawing drawing(&display);
  ToolOwner owner;
  display.pointer = Point(7, 9);
  const Tool& tool = owner.make<RectangleTool>(drawing, display);
  EXPECT_EQ(display.take(), (Calls{"mousePosition()", "setCursor(1)"}));
  EXPECT_EQ(tool.lastPosition(), Point(7, 9));
  EXPECT_EQ(tool.currentState(), CreationTool::Idle);
}

}  // namespace
