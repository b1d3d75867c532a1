#pragma once

#include <cstdint>
#include <memory>

#include "devices/display.h"
#include "devices/point.h"
#include "model/element_visitor.h"
#include "model/handle.h"

// A figure of the drawing, drawn straight onto the display and erased by
// drawing it again; visible flags keep anything from being drawn twice.
//
// The handles are laid out one of two ways: two ends (a line), or four
// corners, handle i in row i / 2 and column i % 2 (initCorners). The
// moveHandle here follows the corners, and the bounds come from the first
// and the last handle, which span the figure in these two layouts alone. A
// kind with other handles (a polygon's vertices) needs a moveHandle of its
// own and bounds over every handle (showReshaped, which move calls too);
// until it has them, its first reshape or move fails an assertion rather
// than go wrong unseen.
class Element {
 public:
  static constexpr std::int16_t drawColour = 6;
  static constexpr std::int16_t eraseColour = 0;

  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  // Releases the handles. Each kind's destructor hides the element and its
  // squares first, since from here its own draw can no longer be reached.
  virtual ~Element();

  // Reshapes by dragging the grabbed handle; ends visible with its handles.
  // Does nothing when no handle is grabbed. This is the four-corner rule:
  // the grabbed corner's row follows dy and its column dx, so the box stays
  // a box. A line moves its end alone.
  virtual void moveHandle(std::int16_t dx, std::int16_t dy);
  virtual void show(std::int16_t withHandles);
  virtual void hide();
  // Paints the figure in the display's current write mode.
  virtual void draw(std::int16_t colour) = 0;
  // Tells the visitor the figure's kind, place and colour.
  virtual void accept(ElementVisitor& visitor) const = 0;

  void showHandles();
  void hideHandles();
  // Ends visible with all handles shown.
  void move(std::int16_t dx, std::int16_t dy);
  // The bounding box, edges included.
  std::int16_t contains(Point p) const;
  // Picks the first handle within handleSize of p in both axes.
  std::int16_t grabHandle(Point p);

  // Read-only views, for the tools' and the tests' checks.
  std::int16_t isVisible() const { return visible; }
  std::int16_t handleCount() const { return count; }
  const Handle& handle(std::int16_t index) const { return handles[index]; }
  std::int16_t grabbed() const { return grabbedHandle; }
  std::int16_t boundLeft() const { return left; }
  std::int16_t boundRight() const { return right; }
  std::int16_t boundTop() const { return top; }
  std::int16_t boundBottom() const { return bottom; }

 protected:
  explicit Element(Display* display);

  // The four-corner kinds' set-up: handles at the corners of the box of a and
  // b, then shown without handles.
  void initCorners(Point a, Point b);
  void setBounds(Point a, Point b);
  bool hasGrabbedHandle() const;
  // Takes the figure and every shown square off the screen, the squares even
  // of a hidden figure, whose hide() leaves them.
  void hideWithHandles();
  // After a change of the handles: the bounds again, from the first and the
  // last handle, then all shown.
  void showReshaped();
  // What show and hide do, in a write mode the caller picks: exclusive-or
  // for most kinds, copy mode for the ellipse, which erases by drawing in
  // eraseColour.
  void showIn(std::int16_t mode, std::int16_t withHandles);
  void hideIn(std::int16_t mode, std::int16_t colour);

  Display* display;  // not owned
  std::int16_t visible;
  std::int16_t count = 0;
  std::unique_ptr<Handle[]> handles;  // count of them
  std::int16_t grabbedHandle;
  std::int16_t left = 0;
  std::int16_t right = 0;
  std::int16_t top = 0;
  std::int16_t bottom = 0;
};
