/*
 * Tests GraphicsScreen through the pixels it leaves on a headless host and through the calls it
 * makes on its mouse. Most tests draw, copy the framebuffer, draw again or in another way, and
 * count the differing pixels. Some compare with figures drawn straight through the graphics
 * library, which takes raw colour values where the screen takes colour numbers. A logging mouse
 * checks that figures are drawn between a hide and a show, and the last test checks how a failed
 * start ends the program.
 */
#include "devices/graphics_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/host/headless_host.h"
#include "tests/support/colours.h"
#include "tests/support/picture.h"
#include "tests/support/screen_fixture.h"

namespace {

using platform::Framebuffer;

using NamedFigure = std::pair<const char*, std::function<void()>>;

// One call of each of the five drawing operations.
std::vector<NamedFigure> everyFigure(Display& display) {
  // The figures lie in separate bands, the circle for instance in rows 82 to 98, so each changes
  // blank pixels even when the earlier ones are still there. The lambdas hold the display by
  // reference, so it must outlive the list.
  return {
      {"line", [&display] { display.drawLine(Point(10, 10), Point(50, 10), ElementColour); }},
      {"rectangle", [&display] { display.drawRectangle(Point(10, 20), Point(50, 40), ElementColour); }},
      {"ellipse", [&display] { display.drawEllipse(Point(10, 50), Point(50, 70), ElementColour); }},
      {"circle", [&display] { display.fillCircle(Point(30, 90), 8, ElementColour); }},
      {"text", [&display] { display.drawText(Point(10, 110), "XXXX"); }},
  };
}

class GraphicsScreenTest : public ::testing::Test {
 protected:
  // A few figures already on the screen, so that XOR has something to meet.
  void drawBackground() {
    screen.drawRectangle(Point(5, 5), Point(200, 120), HandleColour);
    screen.drawLine(Point(0, 60), Point(250, 60), ElementColour);
  }

  ScreenFixture fixture;
  // Bound to the fixture's own screen, so fixture has to be declared first.
  GraphicsScreen& screen = fixture.screen;
};

TEST_F(GraphicsScreenTest, ColourNumbersReachTheScreenAsTheirEgaValues) {
  // Indexed by colour number: 0 to 5 keep their value, 6 becomes 7, 7 becomes 20, and 8 to 15
  // become 56 to 63.
  const int values[16] = {0, 1, 2, 3, 4, 5, 7, 20, 56, 57, 58, 59, 60, 61, 62, 63};
  for (std::int16_t colour = 0; colour < 16; ++colour) {
    const auto y = static_cast<std::int16_t>(10 + colour);
    screen.drawLine(Point(10, y), Point(30, y), colour);
    EXPECT_EQ(fixture.pixel(20, y), values[colour]) << "colour number " << colour;
  }
}

TEST_F(GraphicsScreenTest, XorFigureDrawnTwiceRestoresTheScreen) {
  const std::vector<NamedFigure> figures = {
      {"line", [&] { screen.drawLine(Point(3, 100), Point(180, 7), OutlineColour); }},
      {"steep line", [&] { screen.drawLine(Point(50, 0), Point(52, 200), HandleColour); }},
      {"rectangle", [&] { screen.drawRectangle(Point(150, 90), Point(20, 30), OutlineColour); }},
      {"one-pixel rectangle", [&] { screen.drawRectangle(Point(40, 60), Point(40, 60), ElementColour); }},
      {"line off the screen", [&] { screen.drawLine(Point(-20, -5), Point(700, 500), ElementColour); }},
  };
  // Drawn before XOR mode is set, so the background itself is laid down by copying.
  drawBackground();
  screen.setWriteMode(Display::XorMode);
  // A copy, so later drawing does not change what the figures are compared with.
  const Framebuffer before = fixture.framebuffer();
  for (const auto& [name, draw] : figures) {
    draw();
    // Without this check a figure that cancels itself would pass. A one-pixel rectangle drawn as
    // four XOR edges would hit its pixel four times and leave nothing.
    EXPECT_GT(differingPixels(fixture.framebuffer(), before), 0) << name << " drew nothing";
    draw();
    EXPECT_EQ(differingPixels(fixture.framebuffer(), before), 0) << name;
  }
}

TEST_F(GraphicsScreenTest, WriteModesOutsideCopyAndXorAreIgnored) {
  const Point from(10, 60);
  const Point to(120, 60);
  for (const std::int16_t mode : {Display::CopyMode, Display::XorMode}) {
    for (const std::int16_t ignored : {std::int16_t{2}, std::int16_t{-1}}) {
      screen.setWriteMode(mode);
      screen.setWriteMode(ignored);
      screen.drawLine(from, to, HandleColour);
      screen.drawLine(from, to, HandleColour);
      // The line is drawn twice: in copy mode it stays, in XOR mode the second drawing removes the
      // first. The result therefore shows which mode survived the ignored value.
      const int expected = mode == Display::XorMode ? BlankValue : HandleValue;
      EXPECT_EQ(fixture.pixel(60, 60), expected) << "mode " << mode << ", then " << ignored;
      screen.setWriteMode(Display::CopyMode);
      // Erases the line by copying colour 0 over it. If it stayed, two XOR drawings in a later
      // round would bring it back and not leave a blank pixel.
      screen.drawLine(from, to, 0);
    }
  }
}

TEST_F(GraphicsScreenTest, CornersInEitherOrderDrawTheSameFigure) {
  const std::vector<std::pair<Point, Point>> boxes = {
      {Point(10, 20), Point(21, 41)},
      {Point(300, 5), Point(200, 90)},
      {Point(-7, 0), Point(0, 4)},
      {Point(50, 50), Point(50, 50)},
  };
  using Draw = void (GraphicsScreen::*)(Point, Point, std::int16_t);
  for (const Draw draw : {Draw{&GraphicsScreen::drawRectangle}, Draw{&GraphicsScreen::drawEllipse}}) {
    for (const auto& [a, b] : boxes) {
      (screen.*draw)(a, b, ElementColour);
      // Copied before clear(), so the reversed corners are drawn on an empty screen and compared
      // with the first figure alone.
      const Framebuffer forward = fixture.framebuffer();
      screen.clear();
      (screen.*draw)(b, a, ElementColour);
      EXPECT_EQ(differingPixels(fixture.framebuffer(), forward), 0)
          << a.x << "," << a.y << " " << b.x << "," << b.y;
      screen.clear();
    }
  }
}

// The library's own ellipse at the centre and radii that the corners give.
TEST_F(GraphicsScreenTest, EllipseIsInscribedWithHalvesTruncatedTowardZero) {
  struct Case {
    Point corner1, corner2;
    int centreX, centreY, xRadius, yRadius;
  };
  // For corners (10,20) and (21,41) the centre is 31/2 = 15 and 61/2 = 30, the radii 11/2 = 5 and
  // 21/2 = 10. With -7 and 0 the centre is -3; rounding down would give -4.
  const Case cases[] = {
      {Point(10, 20), Point(21, 41), 15, 30, 5, 10},      {Point(-7, 0), Point(0, 4), -3, 2, 3, 2},
      {Point(0, -7), Point(4, 0), 2, -3, 2, 3},           {Point(100, 100), Point(100, 100), 100, 100, 0, 0},
      {Point(200, 300), Point(211, 300), 205, 300, 5, 0},
  };
  for (const Case& c : cases) {
    // The library takes the raw value, while drawEllipse below takes the colour number for the
    // same colour.
    setcolor(ElementValue);
    ellipse(c.centreX, c.centreY, 0, 360, c.xRadius, c.yRadius);
    const Framebuffer expected = fixture.framebuffer();
    screen.clear();
    screen.drawEllipse(c.corner1, c.corner2, ElementColour);
    EXPECT_EQ(differingPixels(fixture.framebuffer(), expected), 0)
        << "corners " << c.corner1.x << "," << c.corner1.y << " and " << c.corner2.x << "," << c.corner2.y;
    screen.clear();
  }
}

TEST_F(GraphicsScreenTest, CursorIsShownAfterEveryFigure) {
  for (const auto& [name, draw] : everyFigure(screen)) {
    // Hidden beforehand to show that a figure always ends with the cursor visible and does not
    // restore the earlier hidden state.
    fixture.mouse.hide();
    draw();
    EXPECT_EQ(fixture.mouse.isVisible(), 1) << name;
    EXPECT_TRUE(fixture.host.mouse().cursorShown()) << name;
  }
}

TEST_F(GraphicsScreenTest, TextTakesTheColourOfTheLastFigure) {
  // This short line only sets the colour; it lies far outside the area searched for text below.
  screen.drawLine(Point(0, 0), Point(1, 0), OutlineColour);
  screen.drawText(Point(100, 100), "Diagram");
  int lit = 0;
  for (int y = 100; y < 108; ++y) {
    for (int x = 100; x < 164; ++x) {
      if (fixture.pixel(x, y) == 0) continue;
      ++lit;
      EXPECT_EQ(fixture.pixel(x, y), OutlineValue) << x << "," << y;
    }
  }
  // Guards against an empty pass, since the loop skips blank pixels and would accept a text that
  // was never drawn.
  EXPECT_GT(lit, 0);
}

// The library's state after start-up holds until the first operation: the
// constructor sets no colour, no write mode and no fill. Figures drawn
// straight through the library leave the same pixels after the screen's
// construction as after the library's start-up alone.
TEST(GraphicsScreenConstruction, SetsNoColourAndNoWriteMode) {
  // Drawing twice exposes a changed write mode, because XOR would erase the first pass. The lambda
  // returns the framebuffer by value, so the result outlives closegraph() and the change of host.
  const auto drawnTwice = [] {
    for (int time = 0; time < 2; ++time) {
      line(10, 10, 60, 10);
      rectangle(10, 20, 60, 40);
      fillellipse(100, 30, 10, 8);
      outtextxy(10, 50, "X");
    }
    return platform::currentHost().framebuffer();
  };
  platform::useHeadlessHost();
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  const Framebuffer afterStartUp = drawnTwice();
  closegraph();

  // A new host gives the second run the same untouched starting state as the first.
  platform::useHeadlessHost();
  MSMouse mouse;
  const GraphicsScreen screen(&mouse);
  EXPECT_EQ(differingPixels(drawnTwice(), afterStartUp), 0);
  EXPECT_NE(afterStartUp.at(30, 10), BlankValue) << "drawn twice in copy mode, the line stays";
}

TEST_F(GraphicsScreenTest, LeavingGraphicsModeClosesTheScreen) {
  platform::HeadlessHost& host = platform::useHeadlessHost();
  MSMouse mouse;
  {
    // The inner braces end the screen's life before the last check, so its destructor is what has
    // to leave graphics mode.
    GraphicsScreen another(&mouse);
    EXPECT_TRUE(host.screenOpen());
  }
  EXPECT_FALSE(host.screenOpen());
}

// A mouse that logs the display's calls, noting at each hide and show
// whether the screen has changed since the test took its snapshot.
class ProbingMouse final : public Mouse {
 public:
  void initialize() override { log.push_back("initialize"); }
  std::int16_t isPresent() override { return 1; }
  void reset() override { log.push_back("reset"); }
  void show() override { log.push_back(probed("show")); }
  void hide() override { log.push_back(probed("hide")); }
  std::int16_t isVisible() override { return 1; }
  void setPosition(Point) override { log.push_back("setPosition"); }
  void setCursorShape(std::int16_t shape) override {
    log.push_back("setCursorShape(" + std::to_string(shape) + ")");
  }
  // Differs from y(), so swapped coordinates would show up in the position test.
  std::int16_t x() override { return 17; }
  std::int16_t y() override { return 23; }
  std::int16_t leftPressed() override { return 0; }
  std::int16_t leftReleased() override { return 0; }
  std::int16_t rightPressed() override { return 0; }
  std::int16_t rightReleased() override { return 0; }
  std::int16_t moved() override { return 0; }

  // The test must refresh this before each figure; otherwise earlier figures would count as drawn.
  Framebuffer snapshot;
  std::vector<std::string> log;

 private:
  std::string probed(const char* call) const {
    const bool drawn = platform::currentHost().framebuffer() != snapshot;
    return std::string(call) + (drawn ? " (drawn)" : " (blank)");
  }
};

class GraphicsScreenCallsTest : public ::testing::Test {
 protected:
  platform::HeadlessHost& host = platform::useHeadlessHost();
  ProbingMouse mouse;
  // Declared last because it needs both the host and the mouse when it is constructed.
  GraphicsScreen screen{&mouse};
};

TEST_F(GraphicsScreenCallsTest, EveryFigureIsDrawnWhileTheCursorIsHidden) {
  for (const auto& [name, draw] : everyFigure(screen)) {
    mouse.snapshot = host.framebuffer();
    mouse.log.clear();
    draw();
    // The hide must still see the old screen and the show must see the changed one, with no other
    // logged call in between.
    EXPECT_EQ(mouse.log, (std::vector<std::string>{"hide (blank)", "show (drawn)"})) << name;
  }
}

TEST_F(GraphicsScreenCallsTest, OnlyTheFiveCursorShapesReachTheMouse) {
  // Of the nine values from -2 to 6, only 0 to 4 may pass. The log is not cleared first, so
  // construction must not have logged a call either.
  for (std::int16_t shape = -2; shape <= 6; ++shape) screen.setCursor(shape);
  EXPECT_EQ(mouse.log,
            (std::vector<std::string>{"setCursorShape(0)", "setCursorShape(1)", "setCursorShape(2)",
                                      "setCursorShape(3)", "setCursorShape(4)"}));
}

TEST_F(GraphicsScreenCallsTest, MousePositionIsTheMouseRecordedPosition) {
  EXPECT_EQ(screen.mousePosition(), Point(17, 23));
  EXPECT_TRUE(mouse.log.empty()) << "asks no driver and hides nothing";
}

TEST_F(GraphicsScreenCallsTest, CircleIsSolidInItsColour) {
  screen.fillCircle(Point(100, 100), 5, HandleColour);
  EXPECT_EQ(getpixel(100, 100), unsigned{HandleValue});
  // The radius is inclusive: with centre 100 and radius 5, column 105 is lit and 106 is blank.
  EXPECT_EQ(getpixel(105, 100), unsigned{HandleValue});
  EXPECT_EQ(getpixel(106, 100), unsigned{BlankValue});
}

// Without a display the program ends inside the constructor, through exit so
// that the buffered message still reaches standard output.
TEST(GraphicsScreenDeathTest, FailedStartUpPrintsTheReasonAndExitsWithOne) {
  // In this style the child runs the test program afresh up to this statement instead of
  // continuing from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto startWithoutDisplay = [] {
    useHostWithoutDisplay();
    MSMouse mouse;
    GraphicsScreen screen(&mouse);
  };
  // EXPECT_EXIT matches standard error only, while the message goes to standard output, so the
  // match relies on useHostWithoutDisplay() joining the two.
  EXPECT_EXIT(startWithoutDisplay(), ::testing::ExitedWithCode(1), "^Graphics initialization error: .+\n$");
}

}  // namespace
