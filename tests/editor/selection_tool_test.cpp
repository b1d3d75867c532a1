/*
 * Checks that the selection tool picks, moves and reshapes elements, by looking at its state, the
 * elements' handles and the recorded display calls. What lies under the pointer at a press decides
 * the state until the release: a handle of a selected element starts reshaping, a body starts
 * moving and also selects, and empty space is a miss that changes nothing. The tool acts at the
 * position it last followed, so a motion comes before a press that must land somewhere. Selection
 * lasts across clicks, which lets a test select several elements in turn. Only in Idle does a
 * cancel end the tool.
 */
#include "editor/selection_tool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "model/drawing.h"
#include "model/line.h"
#include "model/rectangle.h"
#include "tests/support/recording_display.h"
#include "tests/support/tool_owner.h"
#include "tests/support/tool_table.h"

namespace {

using Calls = std::vector<std::string>;

// A drawing on a recording display, with a selection tool to work on it.
struct Scene {
  SelectionTool& start() {
    SelectionTool& made = owner.make<SelectionTool>(drawing, display);
    display.take();
    return made;
  }

  // A press and a release at p.
  static void click(Tool& tool, Point p) {
    // The motion must come first, since press() takes no position and acts where the tool last
    // was.
    tool.moveTo(p);
    tool.press();
    tool.release();
  }

  // Elements live as long as the test; the drawing never owns them.
  template <class Kind>
  Kind* add(Point a, Point b) {
    // The element lives on the heap, so the pointer returned stays valid when the vector grows and
    // moves its owners.
    auto made = std::make_unique<Kind>(&display, a, b);
    Kind* element = made.get();
    elements.push_back(std::move(made));
    drawing.add(element);
    display.take();
    return element;
  }
  Rectangle* addRectangle(Point a, Point b) { return add<Rectangle>(a, b); }

  std::int16_t state() const { return owner.tool ? owner.tool->currentState() : Gone; }
  // Needs a live tool that is a SelectionTool; the cast checks neither, so call it only when
  // state() is not Gone.
  const SelectionTool& selectionTool() const { return static_cast<const SelectionTool&>(*owner.tool); }

  // Destruction runs backwards through these: the tool goes first, then the elements it may hold
  // as selected, then the drawing, and the display last.
  RecordingDisplay display;
  Drawing drawing{&display};
  std::vector<std::unique_ptr<Element>> elements;
  ToolOwner owner;
};

// Gives each TEST_F the members of a fresh Scene. The table test below uses plain TEST and builds
// one Scene for each row instead, so no row inherits a selection or a moved rectangle.
class SelectionToolTest : public testing::Test, protected Scene {};

// The rectangle (100, 100)-(140, 130) is selected first; a press on its
// body, on its corner or on empty space then puts the tool in the row's state.
TEST(SelectionToolMachine, EachStateAndOperation) {
  const ToolStep moveTo = moveBy(5, 7);
  const Point body(120, 115);
  const Point corner(140, 130);
  const Point nowhere(300, 300);
  const std::int16_t Idle = SelectionTool::Idle;
  const std::int16_t Moving = SelectionTool::Moving;
  const std::int16_t Reshaping = SelectionTool::Reshaping;
  const std::int16_t Missed = SelectionTool::Missed;
  const Point topLeft(100, 100), bottomRight(140, 130);
  // What a change draws first: the squares and the figure at the old place, drawn again to hide
  // them. The new figure and squares follow. With moveBy(5, 7), moving gives (105, 107)-(145,
  // 137), while reshaping by the bottom right corner gives (100, 100)-(145, 137).
  const CallLog hideOld = cornerSquares(topLeft, bottomRight) + figure(Kind::Rectangle, topLeft, bottomRight);
  const std::vector<ToolRow> rows = {
      {"Idle moveTo", Idle, moveTo, {}, Idle},
      {"Idle press on the selected body", Idle, Press, {}, Moving},
      {"Idle release", Idle, Release, {}, Idle},
      {"Idle cancel", Idle, Cancel, cornerSquares(topLeft, bottomRight) + cursor(ArrowCursor), Gone},
      {"Moving moveTo", Moving, moveTo,
       hideOld + figure(Kind::Rectangle, topLeft + moveTo.by, bottomRight + moveTo.by) +
           cornerSquares(topLeft + moveTo.by, bottomRight + moveTo.by),
       Moving},
      {"Moving press", Moving, Press, {}, Moving},
      {"Moving release", Moving, Release, {}, Idle},
      {"Moving cancel", Moving, Cancel, {}, Moving},
      {"Reshaping moveTo", Reshaping, moveTo,
       hideOld + figure(Kind::Rectangle, topLeft, bottomRight + moveTo.by) +
           cornerSquares(topLeft, bottomRight + moveTo.by),
       Reshaping},
      {"Reshaping press", Reshaping, Press, {}, Reshaping},
      {"Reshaping release", Reshaping, Release, {}, Idle},
      {"Reshaping cancel", Reshaping, Cancel, {}, Reshaping},
      {"Missed moveTo", Missed, moveTo, {}, Missed},
      {"Missed press", Missed, Press, {}, Missed},
      {"Missed release", Missed, Release, {}, Idle},
      {"Missed cancel", Missed, Cancel, {}, Missed},
  };
  for (const ToolRow& row : rows) {
    SCOPED_TRACE(row.name);
    Scene scene;
    scene.addRectangle(topLeft, bottomRight);
    Tool& tool = scene.start();
    Scene::click(tool, body);
    // Leaves the pointer on the body, so the press in the Idle row finds the selected rectangle
    // and goes to Moving.
    tool.moveTo(body);
    if (row.from != Idle) {
      // The state cannot be set directly; the place of the press chooses it.
      tool.moveTo(row.from == Moving ? body : row.from == Reshaping ? corner : nowhere);
      tool.press();
    }
    ASSERT_EQ(scene.state(), row.from);
    scene.display.take();
    const Point before = tool.lastPosition();

    row.step.applyTo(tool);
    EXPECT_EQ(scene.display.take(), row.calls);
    ASSERT_EQ(scene.state(), row.next);
    EXPECT_EQ(scene.owner.doneCalls, row.next == Gone ? 1 : 0);
    // The tool is destroyed in a Gone row, so everything below, which uses the reference, must be
    // skipped.
    if (row.next == Gone) continue;
    EXPECT_EQ(tool.lastPosition(), row.step.pointerAfter(before));
    // An element is grabbed only while reshaping, and the release lets go of it.
    EXPECT_EQ(scene.selectionTool().grabbedElement() != nullptr, row.next == Reshaping);
    // Once back in Idle, Esc ends the tool whatever the row did.
    if (row.next != Idle) tool.release();
    tool.cancel();
    EXPECT_EQ(scene.owner.doneCalls, 1);
  }
}

TEST_F(SelectionToolTest, ConstructionAsksThePointerAndSetsTheHand) {
  display.pointer = Point(3, 4);
  const SelectionTool& tool = owner.make<SelectionTool>(drawing, display);
  EXPECT_EQ(display.take(), (Calls{"mousePosition()", "setCursor(2)"}));
  EXPECT_EQ(tool.lastPosition(), Point(3, 4));
  EXPECT_EQ(tool.currentState(), SelectionTool::Idle);
  EXPECT_EQ(tool.grabbedElement(), nullptr);
}

// A handle of a selected element is reached before any body, even the body
// of an element drawn earlier.
TEST_F(SelectionToolTest, HandleOfASelectedElementComesBeforeBodies) {
  Rectangle* older = addRectangle(Point(0, 0), Point(60, 60));
  Rectangle* selected = addRectangle(Point(50, 50), Point(100, 100));
  SelectionTool& tool = start();
  click(tool, Point(90, 90));
  // (52, 52) is inside both rectangles and 2 away from the selected one's corner (50, 50). A
  // lookup by body alone gives the older, as the next line confirms, so grabbing the other shows
  // that handles are tried first.
  tool.moveTo(Point(52, 52));
  ASSERT_EQ(drawing.findAt(Point(52, 52)), older);
  tool.press();
  EXPECT_EQ(tool.currentState(), SelectionTool::Reshaping);
  EXPECT_EQ(tool.grabbedElement(), selected);
  EXPECT_EQ(selected->grabbed(), 0);
  // The corner moves by the pointer's motion and does not jump to the pointer: (52, 52) to (42,
  // 47) is (-10, -5), which takes (50, 50) to (40, 45).
  tool.moveTo(Point(42, 47));
  EXPECT_EQ(selected->handle(0), Point(40, 45));
  EXPECT_EQ(older->handle(0), Point(0, 0));
  EXPECT_EQ(older->handle(0).visible, 0);
}

// (41, 41) is 1 away from the upper rectangle's corner (40, 40) and from the lower one's (42, 42),
// so both handles are in reach. Running both orders shows that the order of selection decides, not
// the order in the drawing.
TEST_F(SelectionToolTest, FirstSelectedWinsWhereHandlesOverlap) {
  Rectangle* upper = addRectangle(Point(10, 10), Point(40, 40));
  Rectangle* lower = addRectangle(Point(42, 42), Point(80, 80));
  struct Order {
    const char* name;
    Rectangle* first;
    Rectangle* second;
  };
  for (const Order& order : {Order{"upper first", upper, lower}, Order{"lower first", lower, upper}}) {
    SCOPED_TRACE(order.name);
    SelectionTool& tool = start();
    for (const Rectangle* element : {order.first, order.second}) {
      // 15 in from the top left, (25, 25) or (57, 57), hits one body and stays clear of the
      // handles.
      click(tool, Point(element->boundLeft() + 15, element->boundTop() + 15));
    }
    tool.moveTo(Point(41, 41));
    tool.press();
    EXPECT_EQ(tool.grabbedElement(), order.first);
    // Back to Idle first, as a cancel while reshaping is ignored and the tool would live on into
    // the next round.
    tool.release();
    tool.cancel();
  }
}

// Pressing the selected newer element where an older one's box also lies
// selects the older one as well, and both move.
TEST_F(SelectionToolTest, PressOnSelectedBodySelectsTheEarliestElementThere) {
  Rectangle* older = addRectangle(Point(0, 0), Point(50, 50));
  Rectangle* newer = addRectangle(Point(40, 40), Point(90, 90));
  SelectionTool& tool = start();
  click(tool, Point(80, 80));
  // Inside both boxes, yet 5 away from the newer one's corner (40, 40), which is beyond its
  // handle's reach; any closer and the press could reshape instead of move.
  tool.moveTo(Point(45, 45));
  tool.press();
  EXPECT_EQ(tool.currentState(), SelectionTool::Moving);
  EXPECT_EQ(older->handle(0).visible, 1);
  tool.moveTo(Point(46, 48));
  EXPECT_EQ(older->handle(0), Point(1, 3));
  EXPECT_EQ(newer->handle(0), Point(41, 43));
}

// However many motions come between press and release, every selected
// element moves by the last position minus the press position.
TEST_F(SelectionToolTest, SeveralSelectedMoveTogetherByTheSameTotal) {
  Rectangle* box = addRectangle(Point(10, 10), Point(30, 30));
  Line* line = add<Line>(Point(200, 150), Point(100, 120));
  SelectionTool& tool = start();
  click(tool, Point(20, 20));
  click(tool, Point(150, 135));
  tool.moveTo(Point(20, 20));
  tool.press();
  // Only the last point counts: (17, 29) minus the press at (20, 20) is (-3, 9). The detour
  // through x = -40 pushes the box to negative coordinates, and clamping there would spoil the
  // total.
  for (const Point p : {Point(25, 18), Point(-40, 90), Point(60, 60), Point(17, 29)}) tool.moveTo(p);
  tool.release();
  const Point total(-3, 9);
  EXPECT_EQ(box->handle(0), Point(10, 10) + total);
  EXPECT_EQ(box->handle(3), Point(30, 30) + total);
  EXPECT_EQ(line->handle(0), Point(200, 150) + total);
  EXPECT_EQ(line->handle(1), Point(100, 120) + total);
  EXPECT_EQ(line->handle(1).visible, 1);
}

// A miss neither clears the selection nor turns into a move when the pointer later crosses the
// selected box. The iterator checks at the end show the box is still selected, and only once.
TEST_F(SelectionToolTest, PressOnEmptySpaceAndDragChangesNothing) {
  Rectangle* box = addRectangle(Point(10, 10), Point(30, 30));
  SelectionTool& tool = start();
  click(tool, Point(20, 20));
  display.take();
  tool.moveTo(Point(200, 200));
  tool.press();
  EXPECT_EQ(tool.currentState(), SelectionTool::Missed);
  tool.moveTo(Point(20, 20));
  tool.moveTo(Point(25, 25));
  tool.release();
  EXPECT_TRUE(display.take().empty());
  EXPECT_EQ(tool.currentState(), SelectionTool::Idle);
  EXPECT_EQ(box->handle(0), Point(10, 10));
  EXPECT_EQ(box->handle(0).visible, 1);
  CollectionIterator it(tool.selected());
  ASSERT_FALSE(it.atEnd());
  EXPECT_EQ(it.next(), box);
  EXPECT_TRUE(it.atEnd());
}

// While a press on empty space is held the tool still follows the pointer,
// so the next press lands where the pointer went.
TEST_F(SelectionToolTest, APressAfterAMissLandsWhereThePointerWent) {
  Rectangle* box = addRectangle(Point(10, 10), Point(30, 30));
  SelectionTool& tool = start();
  tool.moveTo(Point(200, 200));
  tool.press();
  ASSERT_EQ(tool.currentState(), SelectionTool::Missed);
  tool.moveTo(Point(20, 20));
  tool.release();
  // No motion comes after the release, so this press finds the box only if the miss kept the
  // tool's position up to date. The box was not selected before; one press both selects it and
  // starts moving.
  tool.press();
  EXPECT_EQ(tool.currentState(), SelectionTool::Moving);
  CollectionIterator it(tool.selected());
  ASSERT_FALSE(it.atEnd());
  EXPECT_EQ(it.next(), box);
}

TEST_F(SelectionToolTest, ReshapingALineMovesTheGrabbedEndAlone) {
  Line* line = add<Line>(Point(10, 20), Point(60, 20));
  SelectionTool& tool = start();
  click(tool, Point(30, 20));
  tool.moveTo(Point(61, 22));
  tool.press();
  ASSERT_EQ(tool.grabbedElement(), line);
  // The grab at (61, 22) was (1, 2) off the end (60, 20), and that offset is kept: the motion is
  // (10, -10), so the end lands on (70, 10), not under the pointer.
  tool.moveTo(Point(71, 12));
  tool.release();
  EXPECT_EQ(line->handle(0), Point(10, 20));
  EXPECT_EQ(line->handle(1), Point(70, 10));
  EXPECT_EQ(tool.grabbedElement(), nullptr);
}

}  // namespace
