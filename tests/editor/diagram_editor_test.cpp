/*
 * Feeds keys, mouse motion and button events to a whole editor on a recording display and checks
 * which tool is current, what was drawn and whether the editor is done. A key can create a tool
 * only while there is none; after that, keys, motion and the left button go to the tool until it
 * finishes and the editor has none again. Esc therefore means two things: with a tool it asks the
 * tool to end, and without one it ends the program. Tests ask for the current tool afresh after an
 * event that may have destroyed it.
 */
#include "editor/diagram_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/key_codes.h"
#include "editor/creation_tool.h"
#include "editor/ellipse_tool.h"
#include "editor/line_tool.h"
#include "editor/rectangle_tool.h"
#include "editor/selection_tool.h"
#include "tests/support/recording_display.h"

namespace {

using Calls = std::vector<std::string>;

// The editor hands out a plain Tool pointer, so the kind is found by casting. A tool of none of
// these classes gives "unknown", which matches no row of the table.
std::string kindOf(const Tool* tool) {
  if (!tool) return "none";
  if (dynamic_cast<const LineTool*>(tool)) return "line";
  if (dynamic_cast<const RectangleTool*>(tool)) return "rectangle";
  if (dynamic_cast<const EllipseTool*>(tool)) return "ellipse";
  if (dynamic_cast<const SelectionTool*>(tool)) return "selection";
  return "unknown";
}

std::vector<const Element*> elementsOf(const DiagramEditor& editor) {
  std::vector<const Element*> elements;
  // next() returns the element and also steps forward, so the loop has no increment of its own.
  for (CollectionIterator it(editor.document().contents()); !it.atEnd();) elements.push_back(it.next());
  return elements;
}

enum class Start { NoTool, LineIdle, LineDragging, SelectionIdle };

// Reaches each setup through the editor's own input methods. LineDragging is a press without a
// motion, so its outline still has no length. The caller drains the calls made here.
void prepare(DiagramEditor& editor, Start setup) {
  editor.mouseMoved(Point(50, 40));
  if (setup == Start::NoTool) return;
  editor.keyPressed(setup == Start::SelectionIdle ? KeyAltS : KeyAltL);
  if (setup == Start::LineDragging) editor.leftButtonDown();
}

struct KeyRow {
  const char* name;
  Start setup;
  std::int16_t key;
  Calls calls;
  const char* toolAfter;  // "kept": the very tool from before
  std::int16_t done;
};

// The same key gives different results by setup: Alt-L makes a line tool when there is none, but
// is ignored while a line or selection tool is current. Esc sets done only in the row without a
// tool; it removes an idle tool and leaves a dragging one alone. Plain letters choose nothing.
TEST(DiagramEditor, CommandTable) {
  const Calls none;
  const std::vector<KeyRow> rows = {
      {"Esc without a tool quits", Start::NoTool, KeyEscape, none, "none", 1},
      {"Alt-L starts a line", Start::NoTool, KeyAltL, {"mousePosition()", "setCursor(1)"}, "line", 0},
      {"Alt-R starts a rectangle",
       Start::NoTool,
       KeyAltR,
       {"mousePosition()", "setCursor(1)"},
       "rectangle",
       0},
      {"Alt-E starts an ellipse", Start::NoTool, KeyAltE, {"mousePosition()", "setCursor(1)"}, "ellipse", 0},
      {"Alt-S starts a selection",
       Start::NoTool,
       KeyAltS,
       {"mousePosition()", "setCursor(2)"},
       "selection",
       0},
      {"plain l", Start::NoTool, 'l', none, "none", 0},
      {"plain S", Start::NoTool, 'S', none, "none", 0},
      {"Alt-A", Start::NoTool, KeyAltA, none, "none", 0},
      {"Alt-F1", Start::NoTool, KeyAltF1, none, "none", 0},
      {"extended key without a code", Start::NoTool, 0, none, "none", 0},
      {"Esc puts an idle creation tool away", Start::LineIdle, KeyEscape, {"setCursor(0)"}, "none", 0},
      {"Alt-L again while a line tool is current", Start::LineIdle, KeyAltL, none, "kept", 0},
      {"Alt-R while a line tool is current", Start::LineIdle, KeyAltR, none, "kept", 0},
      {"Alt-S while a line tool is current", Start::LineIdle, KeyAltS, none, "kept", 0},
      {"a letter while a line tool is current", Start::LineIdle, 'x', none, "kept", 0},
      {"Esc while dragging", Start::LineDragging, KeyEscape, none, "kept", 0},
      {"Alt-E while dragging", Start::LineDragging, KeyAltE, none, "kept", 0},
      {"Alt-L while selecting", Start::SelectionIdle, KeyAltL, none, "kept", 0},
      {"Esc puts the idle selection tool away", Start::SelectionIdle, KeyEscape, {"setCursor(0)"}, "none", 0},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingDisplay display;
    DiagramEditor editor(&display);
    prepare(editor, row.setup);
    const Tool* before = editor.currentTool();
    // Read before the key is sent, as the key may destroy the tool; -1 fills in when there is no
    // tool.
    const std::int16_t stateBefore = before ? before->currentState() : -1;
    display.take();

    editor.keyPressed(row.key);
    EXPECT_EQ(display.take(), row.calls);
    EXPECT_EQ(editor.isDone(), row.done);
    if (std::string(row.toolAfter) == "kept") {
      // Compares the pointer, not the kind, so replacing a line tool by another line tool does not
      // count as keeping it. The assertion also stops the test before the next line could use a
      // null tool.
      ASSERT_EQ(editor.currentTool(), before);
      EXPECT_EQ(editor.currentTool()->currentState(), stateBefore);
    } else {
      EXPECT_EQ(kindOf(editor.currentTool()), row.toolAfter);
    }
  }
}

TEST(DiagramEditor, EscTwiceAfterAToolEndsTheProgram) {
  RecordingDisplay display;
  DiagramEditor editor(&display);
  editor.keyPressed(KeyAltR);
  editor.keyPressed(KeyEscape);
  EXPECT_EQ(editor.currentTool(), nullptr);
  EXPECT_EQ(editor.isDone(), 0);
  editor.keyPressed(KeyEscape);
  EXPECT_EQ(editor.isDone(), 1);
}

// Neither Esc during the drag quits or drops the line. The release then adds it with its end at
// the last motion, (30, 30), and leaves no tool, so the next Esc quits.
TEST(DiagramEditor, EscDuringADragWaitsForTheRelease) {
  RecordingDisplay display;
  DiagramEditor editor(&display);
  editor.keyPressed(KeyAltL);
  editor.leftButtonDown();
  editor.mouseMoved(Point(30, 30));
  editor.keyPressed(KeyEscape);
  editor.keyPressed(KeyEscape);
  EXPECT_EQ(editor.isDone(), 0);
  editor.leftButtonUp();
  EXPECT_EQ(editor.currentTool(), nullptr);
  ASSERT_EQ(elementsOf(editor).size(), 1U);
  EXPECT_EQ(elementsOf(editor)[0]->handle(1), Point(30, 30));
  editor.keyPressed(KeyEscape);
  EXPECT_EQ(editor.isDone(), 1);
}

// The right button does nothing, with or without a tool, in every state.
TEST(DiagramEditor, RightButtonIsIgnored) {
  for (const Start setup : {Start::NoTool, Start::LineIdle, Start::LineDragging, Start::SelectionIdle}) {
    SCOPED_TRACE(static_cast<int>(setup));
    RecordingDisplay display;
    DiagramEditor editor(&display);
    prepare(editor, setup);
    const Tool* before = editor.currentTool();
    const std::int16_t stateBefore = before ? before->currentState() : -1;
    display.take();
    editor.rightButtonDown();
    editor.rightButtonUp();
    EXPECT_TRUE(display.take().empty());
    // Checked before the state is read, because before is used below and must still be the live
    // tool.
    ASSERT_EQ(editor.currentTool(), before);
    if (before) {
      EXPECT_EQ(before->currentState(), stateBefore);
    }
  }
}

// A full press, drag and release without a tool leaves no trace, and toolDone() with no tool to
// end neither fails nor marks the editor done.
TEST(DiagramEditor, MouseWithoutAToolDoesNothing) {
  RecordingDisplay display;
  DiagramEditor editor(&display);
  editor.mouseMoved(Point(10, 10));
  editor.leftButtonDown();
  editor.mouseMoved(Point(40, 40));
  editor.leftButtonUp();
  editor.toolDone();
  EXPECT_TRUE(display.take().empty());
  EXPECT_EQ(editor.currentTool(), nullptr);
  EXPECT_TRUE(elementsOf(editor).empty());
  EXPECT_EQ(editor.isDone(), 0);
}

// The editor hands the left button and motion to its tool, which makes the
// element and is destroyed inside its own release.
TEST(DiagramEditor, ForwardsTheLeftButtonAndMotionToTheTool) {
  RecordingDisplay display;
  DiagramEditor editor(&display);
  // The new tool asks the display for the pointer, so (5, 6) becomes the anchor although the
  // editor was sent no motion yet.
  display.pointer = Point(5, 6);
  editor.keyPressed(KeyAltE);
  display.take();
  editor.leftButtonDown();
  ASSERT_EQ(editor.currentTool()->currentState(), CreationTool::Dragging);
  editor.mouseMoved(Point(25, 16));
  EXPECT_EQ(editor.currentTool()->lastPosition(), Point(25, 16));
  editor.leftButtonUp();
  EXPECT_EQ(editor.currentTool(), nullptr);
  ASSERT_EQ(elementsOf(editor).size(), 1U);
  const Element* ellipse = elementsOf(editor)[0];
  EXPECT_EQ(ellipse->handle(0), Point(5, 6));
  // Handle 3 is the corner opposite handle 0, so it holds the release point.
  EXPECT_EQ(ellipse->handle(3), Point(25, 16));
}

}  // namespace
