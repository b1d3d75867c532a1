/*
 * Checks elements by the pixels they leave on a simulated screen. Each test creates elements
 * through make, which draws them at once, copies the framebuffer with snapshot, and then compares
 * that copy with the live screen after showing, hiding, moving or destroying. Lines, rectangles
 * and handle squares are expected to cancel when drawn twice, while an ellipse outline overwrites
 * what lies under it, so the two behaviours get separate tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/raster/framebuffer.h"
#include "tests/support/colours.h"
#include "tests/support/element_kinds.h"
#include "tests/support/figure.h"
#include "tests/support/picture.h"
#include "tests/support/screen_fixture.h"

namespace {

using platform::Framebuffer;

class ElementPixelsTest : public ::testing::Test {
 protected:
  std::unique_ptr<Element> make(Kind kind, Point a, Point b) {
    return makeElement(kind, &fixture.screen, a, b);
  }

  // Returns a copy, so later drawing cannot change a picture kept for comparison.
  Framebuffer snapshot() const { return fixture.framebuffer(); }

  int changedSince(const Framebuffer& before) const { return differingPixels(before, fixture.framebuffer()); }

  // Outlives the elements local to a test body, which still draw on its screen when they are
  // destroyed.
  ScreenFixture fixture;
};

TEST_F(ElementPixelsTest, EachKindIsDrawnOnItsFigureInTheElementColour) {
  const struct {
    Kind kind;
    std::initializer_list<Point> on;
    std::initializer_list<Point> off;
  } cases[] = {
      {Kind::Line, {Point(300, 200), Point(100, 100), Point(200, 150)}, {Point(200, 100), Point(100, 200)}},
      {Kind::Rectangle,
       {Point(100, 100), Point(300, 100), Point(100, 200), Point(300, 200), Point(200, 100), Point(100, 150)},
       {Point(200, 150), Point(99, 100), Point(301, 200)}},
      // Centre (200, 150), radii 100 and 50.
      {Kind::Ellipse,
       {Point(100, 150), Point(300, 150), Point(200, 100), Point(200, 200)},
       {Point(200, 150), Point(100, 100), Point(300, 200)}},
  };
  for (const auto& c : cases) {
    const Framebuffer empty = snapshot();
    // The bottom right corner comes first, so the figure must not depend on the order of its
    // points.
    auto element = make(c.kind, Point(300, 200), Point(100, 100));
    for (Point p : c.on)
      EXPECT_EQ(fixture.pixel(p.x, p.y), ElementValue) << kindName(c.kind) << " " << p.x << "," << p.y;
    for (Point p : c.off)
      EXPECT_EQ(fixture.pixel(p.x, p.y), 0) << kindName(c.kind) << " " << p.x << "," << p.y;
    // Destroying the element has to erase it, so this must come before the comparison with the
    // empty screen.
    element.reset();
    EXPECT_EQ(changedSince(empty), 0) << kindName(c.kind);
  }
}

TEST_F(ElementPixelsTest, HandleSquaresAreSevenPixelOutlinesInTheHandleColour) {
  auto line = make(Kind::Line, Point(50, 60), Point(150, 60));
  // Hiding the line first leaves only the squares, since the line would otherwise run through both
  // pictures.
  line->hide();
  line->showHandles();
  // Each end's square with a pixel of blank screen around it.
  const std::string square =
      ".........\n"
      ".#######.\n"
      ".#.....#.\n"
      ".#.....#.\n"
      ".#.....#.\n"
      ".#.....#.\n"
      ".#.....#.\n"
      ".#######.\n"
      ".........\n";
  // A square reaches three pixels from its handle and the picture adds one more: 50 - 3 - 1 = 46
  // and 60 - 3 - 1 = 56, nine pixels each way.
  EXPECT_EQ(pictureText(snapshot(), 46, 56, 9, 9), square);
  EXPECT_EQ(pictureText(snapshot(), 146, 56, 9, 9), square);
  for (Point corner : {Point(47, 57), Point(53, 63), Point(147, 63), Point(153, 57), Point(150, 57)})
    EXPECT_EQ(fixture.pixel(corner.x, corner.y), HandleValue) << corner.x << "," << corner.y;
}

// A background for the exclusive-or figures to cross.
void drawBackground(Display& display) {
  // Copy mode keeps the crossings visible: in exclusive-or mode the two lines of colour 12 would
  // cancel at (150, 130).
  display.setWriteMode(Display::CopyMode);
  display.drawLine(Point(0, 130), Point(639, 130), 12);
  display.drawLine(Point(150, 0), Point(150, 479), 12);
  display.drawRectangle(Point(90, 90), Point(210, 170), 14);
}

TEST_F(ElementPixelsTest, ShowingAndHidingRestoresTheScreen) {
  // Ellipses are left out because erasing their copied outline does not bring back what was
  // beneath it.
  for (Kind kind : {Kind::Line, Kind::Rectangle}) {
    for (std::int16_t withHandles : {0, 1}) {
      const std::string name =
          std::string(kindName(kind)) + (withHandles ? " with handles" : " without handles");
      fixture.screen.clear();
      drawBackground(fixture.screen);
      const Framebuffer background = snapshot();
      auto element = make(kind, Point(100, 100), Point(200, 160));
      const Framebuffer drawn = snapshot();
      // Without this, an element that drew nothing would pass the restoring checks below.
      EXPECT_GT(changedSince(background), 0) << name;
      element->hide();
      element->show(withHandles);
      if (withHandles) {
        EXPECT_GT(changedSince(drawn), 0) << name;
      }
      element->hide();
      EXPECT_EQ(changedSince(background), 0) << name << "\n" << pictureText(snapshot(), 85, 85, 130, 90);
      element->show(withHandles);
      // For the round without handles this must change nothing; for the other it must leave just
      // the figure.
      element->hideHandles();
      EXPECT_EQ(changedSince(drawn), 0) << name;
      element->showHandles();
      // Destroyed while figure and handles are both shown, so both have to be erased.
      element.reset();
      EXPECT_EQ(changedSince(background), 0) << name;
    }
  }
}

// Corners of each handle's square: on them only the square is drawn for the
// elements used here, so they hold the handle colour exactly.
void expectSquaresAt(const ScreenFixture& fixture, const Element& element, std::uint8_t value,
                     const char* what) {
  for (std::int16_t i = 0; i < element.handleCount(); ++i) {
    const Handle& h = element.handle(i);
    for (Point corner : {h - Point(3, 3), h + Point(3, 3), h + Point(3, -3), h + Point(-3, 3)})
      EXPECT_EQ(fixture.pixel(corner.x, corner.y), value)
          << what << ": handle " << i << " at " << h.x << "," << h.y;
  }
}

TEST_F(ElementPixelsTest, MoveAndMoveHandleEndWithHandlesShownAndNothingLeftBehind) {
  for (Kind kind : {Kind::Line, Kind::Rectangle, Kind::Ellipse}) {
    for (bool reshaping : {false, true}) {
      const std::string name = std::string(kindName(kind)) + (reshaping ? " moveHandle" : " move");
      fixture.screen.clear();
      const Framebuffer empty = snapshot();
      // Handle 1 is at (300, 100) for all three kinds: the line's second end, or the top right
      // corner of the box.
      auto element = make(kind, Point(100, 100), Point(300, 100 + (kind == Kind::Line ? 0 : 80)));
      if (reshaping) {
        // moveHandle acts on the grabbed handle, so the grab must come first.
        ASSERT_EQ(element->grabHandle(Point(300, 100)), 1) << name;
        element->moveHandle(40, 20);
      } else {
        element->move(40, 20);
      }
      expectSquaresAt(fixture, *element, HandleValue, name.c_str());
      element->hide();
      EXPECT_EQ(changedSince(empty), 0) << name << "\n" << pictureText(snapshot(), 90, 90, 260, 120);
    }
  }
}

TEST_F(ElementPixelsTest, EllipseEraseLeavesBackgroundColourWhereAnotherFigureCrossed) {
  auto line = make(Kind::Line, Point(50, 150), Point(350, 150));
  // Centre (200, 150), radii 100 and 50: the line crosses at x 100 and 300.
  auto ellipse = make(Kind::Ellipse, Point(100, 100), Point(300, 200));
  // An exclusive-or outline would have left 0 here, the line's own colour cancelled.
  EXPECT_EQ(fixture.pixel(100, 150), ElementValue);
  ellipse->hide();
  EXPECT_EQ(fixture.pixel(100, 150), 0);
  EXPECT_EQ(fixture.pixel(300, 150), 0);
  for (int x : {50, 99, 101, 200, 299, 301, 350}) EXPECT_EQ(fixture.pixel(x, 150), ElementValue) << x;
  EXPECT_EQ(fixture.pixel(200, 100), 0);
}

TEST_F(ElementPixelsTest, EllipseHandlesAreExclusiveOrSquaresOverTheCopiedOutline) {
  // Small enough that the squares cross the outline.
  auto ellipse = make(Kind::Ellipse, Point(100, 100), Point(104, 104));
  // Taken before the handles appear, so it serves both as the base of the expected picture and as
  // the state to return to.
  const Framebuffer outline = snapshot();
  Framebuffer expected = outline;
  for (std::int16_t i = 0; i < 4; ++i) {
    const Handle& h = ellipse->handle(i);
    handleSquare(h).paint(expected);
  }
  ellipse->showHandles();
  const Framebuffer shown = snapshot();
  EXPECT_EQ(differingPixels(expected, shown), 0) << pictureText(shown, 95, 95, 15, 15);
  // This value arises only where a square crosses the outline, so finding it proves that the
  // figures really overlap.
  const auto crossings = std::count(shown.pixels.begin(), shown.pixels.end(), ElementValue ^ HandleValue);
  EXPECT_GT(crossings, 0);
  ellipse->hideHandles();
  EXPECT_EQ(changedSince(outline), 0);
}

}  // namespace
