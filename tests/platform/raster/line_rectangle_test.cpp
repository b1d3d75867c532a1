/*
 * Checks lines and rectangle outlines drawn in copy and exclusive-or mode. Named end points,
 * joined in places by seeded random ones, are held to a reference raster, to the ideal segment or
 * the four sides, and to small pictures. Further checks rest on exclusive-or being its own
 * inverse: on a blank screen a pixel set twice would vanish, and a figure drawn twice must leave
 * the screen as it was. One Segment type carries both lines and boxes, so most helpers serve both.
 * Colour and write mode are state that has to be set before a figure is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/graphics_fixture.h"
#include "tests/support/picture.h"
#include "tests/support/reference_raster.h"

namespace {

using platform::Framebuffer;
using platform::ScreenHeight;
using platform::ScreenWidth;

// Two end points, both part of the figure, in either order; for a box they are opposite corners.
struct Segment {
  const char* name;
  int x1, y1, x2, y2;
};

std::string describe(const Segment& s) {
  return std::string(s.name) + " (" + std::to_string(s.x1) + "," + std::to_string(s.y1) + ")-(" +
         std::to_string(s.x2) + "," + std::to_string(s.y2) + ")";
}

// From the centre of the screen, every octant, both ways round the
// diagonals, and lines crossing or missing the screen up to the int16 edges.
const std::vector<Segment> lines = {
    {"octant 0 (right, slightly down)", 320, 240, 500, 300},
    {"octant 1 (down, slightly right)", 320, 240, 380, 420},
    {"octant 2 (down, slightly left)", 320, 240, 260, 420},
    {"octant 3 (left, slightly down)", 320, 240, 140, 300},
    {"octant 4 (left, slightly up)", 320, 240, 140, 180},
    {"octant 5 (up, slightly left)", 320, 240, 260, 60},
    {"octant 6 (up, slightly right)", 320, 240, 380, 60},
    {"octant 7 (right, slightly up)", 320, 240, 500, 180},
    {"diagonal down right", 10, 10, 200, 200},
    {"diagonal up right", 10, 200, 200, 10},
    {"shallow with halves", 0, 0, 9, 2},
    {"steep with halves", 0, 0, 2, 9},
    {"shallow with exact halves", 10, 10, 30, 15},
    {"steep with exact halves", 10, 10, 13, 40},
    {"exact halves, cut by the screen's edge", -6, 100, 10, 104},
    {"horizontal", 5, 100, 600, 100},
    {"vertical", 100, 5, 100, 470},
    {"single pixel", 42, 42, 42, 42},
    {"two pixels", 7, 8, 8, 8},
    {"screen corners", 0, 0, 639, 479},
    {"partly off left", -300, 50, 200, 260},
    {"partly off right", 400, 20, 900, 300},
    {"partly off top", 100, -250, 200, 400},
    {"partly off bottom", 100, 300, 300, 1000},
    {"steep, off the right side", 600, 0, 700, 479},
    {"steep, off the left side", 40, 0, -60, 479},
    {"shallow, off the top", 0, 100, 639, -100},
    {"through two corners' sides", -50, 500, 700, -40},
    {"wholly off left", -500, 10, -1, 470},
    {"wholly off below", 0, 480, 639, 900},
    {"missing the screen diagonally", -100, 300, 300, 700},
    {"horizontal off screen", -20, -1, 700, -1},
    {"extreme diagonal", -32768, -32768, 32767, 32767},
    {"extreme anti-diagonal, off screen", 32767, -32768, -32768, 32767},
    {"extreme shallow", -32768, 0, 32767, 479},
    {"extreme steep", 0, -32768, 639, 32767},
    {"extreme horizontal", -32768, 240, 32767, 240},
    {"extreme vertical", 320, 32767, 320, -32768},
    {"extreme, just touching the corner", -32768, -32768, 0, 0},
};

using Box = Segment;

// Outlines that lie around or beyond the screen must leave it blank, such as the one from -1,-1 to
// 640,480. In the extreme cases with rows or columns on, two sides cross the screen while the
// other two are out of sight.
const std::vector<Box> rectangles = {
    {"normal", 100, 100, 200, 150},
    {"zero width", 100, 100, 100, 150},
    {"zero height", 100, 100, 200, 100},
    {"a point", 100, 100, 100, 100},
    {"two by two", 10, 10, 11, 11},
    {"one pixel gap", 10, 10, 12, 12},
    {"whole screen", 0, 0, 639, 479},
    {"partly off left", -50, 10, 30, 40},
    {"partly off right", 600, 10, 700, 40},
    {"partly off top", 10, -30, 50, 20},
    {"partly off bottom", 10, 460, 50, 500},
    {"around the screen", -1, -1, 640, 480},
    {"wholly off", 700, 500, 800, 600},
    {"wholly off above", -100, -100, 800, -1},
    {"extreme, sides off", -32768, -32768, 32767, 32767},
    {"extreme, rows on", -32768, 10, 32767, 20},
    {"extreme, columns on", 10, -32768, 20, 32767},
};

// The four orders in which the same two opposite corners can be given.
std::vector<Box> cornerOrders(const Box& box) {
  return {box,
          {box.name, box.x2, box.y2, box.x1, box.y1},
          {box.name, box.x1, box.y2, box.x2, box.y1},
          {box.name, box.x2, box.y1, box.x1, box.y2}};
}

// Gives line the signature that drawRectangle has too, so that a table of cases can hold either as
// a plain function pointer.
void drawLine(const Segment& s) { line(s.x1, s.y1, s.x2, s.y2); }
void drawRectangle(const Box& b) { rectangle(b.x1, b.y1, b.x2, b.y2); }

// Sorts the corners first, so any order gives the same answer. A side counts just within the span
// of the other axis; without that, the top and bottom sides would run across the whole screen.
bool onRectangleOutline(const Box& b, int x, int y) {
  const int left = std::min(b.x1, b.x2), right = std::max(b.x1, b.x2);
  const int top = std::min(b.y1, b.y2), bottom = std::max(b.y1, b.y2);
  const bool inColumns = x >= left && x <= right, inRows = y >= top && y <= bottom;
  return (inColumns && (y == top || y == bottom)) || (inRows && (x == left || x == right));
}

// Random lines or boxes, mostly near the screen, some at the int16 edges.
std::vector<Segment> randomSegments(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> near(-200, 840), anywhere(-32768, 32767);
  // On average a quarter of the coordinates come from the whole int16 range and the rest from -200
  // to 840, so that many figures are cut by an edge instead of missing the screen.
  auto coordinate = [&] { return random() % 4 == 0 ? anywhere(random) : near(random); };
  std::vector<Segment> segments;
  for (int i = 0; i < count; ++i) {
    const int x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
    segments.push_back({"random", x1, y1, x2, y2});
  }
  return segments;
}

constexpr std::uint8_t FigureValue = 45;

// A pixel by its place along the longer axis of a line (major) and across it (minor). The type is
// long long because products of int16 differences pass 32 bits: 2 * 65535 * 65535 is about 8.6e9.
struct Pixel {
  long long major, minor;
};

// Checks a line's pixels against the ideal segment: at most one pixel per
// step along the longer axis, each within half a pixel of the segment, and
// none missing where the segment is safely on the screen.
void expectCloseToSegment(const Framebuffer& fb, const Segment& s) {
  // Swaps the axes for steep lines, so that one set of formulas serves both kinds; an exact
  // diagonal is handled as shallow.
  const bool steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
  const long long a1 = steep ? s.y1 : s.x1, b1 = steep ? s.x1 : s.y1;
  const long long a2 = steep ? s.y2 : s.x2, b2 = steep ? s.x2 : s.y2;
  const long long da = a2 - a1, db = b2 - b1;
  const int majorSize = steep ? ScreenHeight : ScreenWidth, minorSize = steep ? ScreenWidth : ScreenHeight;
  std::vector<int> perStep(static_cast<std::size_t>(majorSize), 0);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (fb.at(x, y) == 0) continue;
      const Pixel p{steep ? y : x, steep ? x : y};
      ASSERT_GE(p.major, std::min(a1, a2)) << x << "," << y;
      ASSERT_LE(p.major, std::max(a1, a2)) << x << "," << y;
      // As the longer difference, da is 0 for a single point alone. A point has no direction to
      // measure against, and the division further down would be by zero.
      if (da == 0) continue;
      // Twice the distance across the axis, multiplied by da to stay in integers, so that half a
      // pixel equals the size of da. For 0,0 to 5,2 the pixel 2,1 gives 2*1*5 - 2*2*2 = 2, within
      // 5; the pixel 1,1 would give 10 - 4 = 6 and stray.
      const long long off = 2 * (p.minor - b1) * da - 2 * (p.major - a1) * db;
      ASSERT_LE(std::llabs(off), std::llabs(da)) << "pixel " << x << "," << y << " strays from the segment";
      ++perStep[static_cast<std::size_t>(p.major)];
    }
  }
  for (int a = 0; a < majorSize; ++a) {
    ASSERT_LE(perStep[static_cast<std::size_t>(a)], 1) << "two pixels at step " << a;
    if (da == 0 || a < std::min(a1, a2) || a > std::max(a1, a2)) continue;
    // The ideal minor coordinate, twice over, rounded down.
    const long long twice = (2 * b1 * da + 2 * (a - a1) * db) / da;
    // Demands a pixel just where the ideal minor coordinate is at least 2 and below the size less
    // 1.5, so that the nearest pixel is surely on the screen. For 480 rows, twice may run from 4
    // to 956. Closer to the edge, the line's pixel may fall off the screen.
    if (twice >= 4 && twice <= 2 * (minorSize - 2)) {
      EXPECT_EQ(perStep[static_cast<std::size_t>(a)], 1) << "no pixel at step " << a;
    }
  }
}

}  // namespace

// Lines and rectangles are copied or combined by exclusive-or.
class OutlineRaster : public GraphicsFixture {
 protected:
  using Draw = void (*)(int x1, int y1, int x2, int y2);
  using ReferenceDraw = void (*)(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour,
                                 reference::Plot plot);

  // The product's figure and the reference raster's between the same ends,
  // in both modes.
  static void expectSameAsReference(const std::vector<Segment>& figures, Draw draw, ReferenceDraw painted) {
    setcolor(FigureValue);
    for (const Segment& s : figures) {
      SCOPED_TRACE(describe(s));
      // The drawing call takes its mode from setwritemode and the reference takes it as an
      // argument, so each pair has to name the same mode for both.
      for (const auto& [mode, plot] :
           {std::pair{COPY_PUT, reference::Plot::Copy}, std::pair{XOR_PUT, reference::Plot::Xor}}) {
        SCOPED_TRACE(mode == COPY_PUT ? "copy mode" : "exclusive-or mode");
        setwritemode(mode);
        // The qualified name is needed because this function hides the fixture's one of the same
        // name. plot gets a copy of its own in the second lambda, since older language rules do
        // not let a lambda capture a structured binding.
        GraphicsFixture::expectSameAsReference(
            [&] { draw(s.x1, s.y1, s.x2, s.y2); },
            [&, plot = plot](Framebuffer& fb) { painted(fb, s.x1, s.y1, s.x2, s.y2, FigureValue, plot); });
      }
    }
  }
};

class LineRaster : public OutlineRaster {};

TEST_F(LineRaster, TheReferenceRasterGivesTheSamePixels) {
  std::vector<Segment> all = lines;
  for (const Segment& s : randomSegments(4711, 300)) all.push_back(s);
  expectSameAsReference(all, line, reference::line);
}

TEST_F(LineRaster, XorOnBlankEqualsCopySoNoPixelIsSetTwice) {
  for (const Segment& s : lines) {
    SCOPED_TRACE(describe(s));
    expectXorOnBlankEqualsCopy([&] { drawLine(s); });
  }
}

TEST_F(LineRaster, DrawnTwiceInXorModeRestoresTheScreen) {
  setcolor(45);
  for (const Segment& s : lines) {
    SCOPED_TRACE(describe(s));
    expectXorTwiceRestores([&] { drawLine(s); }, 17);
  }
}

TEST_F(LineRaster, BothDirectionsGiveTheSamePixels) {
  for (const Segment& s : lines) {
    SCOPED_TRACE(describe(s));
    const Framebuffer forward = drawnOnBlank([&] { drawLine(s); });
    // A tie halfway between two pixels must not depend on which end is given first: 0,0 to 2,1 and
    // its reverse both take row 1 at column 1.
    const Framebuffer backward = drawnOnBlank([&] { line(s.x2, s.y2, s.x1, s.y1); });
    EXPECT_EQ(differingPixels(forward, backward), 0);
  }
}

TEST_F(LineRaster, PixelsFollowTheIdealSegmentWithEndPointsIncluded) {
  for (const Segment& s : lines) {
    SCOPED_TRACE(describe(s));
    const Framebuffer drawn = drawnOnBlank([&] { drawLine(s); });
    expectCloseToSegment(drawn, s);
    // The end points are checked apart, since the check above accepts a missing pixel near the
    // screen's edge.
    for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
      EXPECT_TRUE(!Framebuffer::onScreen(x, y) || drawn.at(x, y) != 0) << "end point " << x << "," << y;
    }
  }
}

class RectangleRaster : public OutlineRaster {};

TEST_F(RectangleRaster, TheReferenceRasterGivesTheSamePixels) {
  std::vector<Box> all;
  for (const Box& box : rectangles) {
    for (const Box& order : cornerOrders(box)) all.push_back(order);
  }
  for (const Box& box : randomSegments(815, 300)) all.push_back(box);
  expectSameAsReference(all, rectangle, reference::rectangle);
}

TEST_F(RectangleRaster, OutlineIsTheFourSidesInEveryCornerOrder) {
  for (const Box& box : rectangles) {
    for (const Box& order : cornerOrders(box)) {
      SCOPED_TRACE(std::string(box.name) + " given as (" + std::to_string(order.x1) + "," +
                   std::to_string(order.y1) + ")-(" + std::to_string(order.x2) + "," +
                   std::to_string(order.y2) + ")");
      const Framebuffer drawn = drawnOnBlank([&] { drawRectangle(order); });
      int wrong = 0;
      for (int y = 0; y < ScreenHeight; ++y) {
        // Counts both missing and extra pixels. The expectation uses box, not order, so that all
        // four orders are held to the same outline.
        for (int x = 0; x < ScreenWidth; ++x) wrong += (drawn.at(x, y) != 0) != onRectangleOutline(box, x, y);
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(RectangleRaster, XorOnBlankEqualsCopySoCornersAreSetOnce) {
  // Boxes of zero width or height matter most here: two sides coincide, and drawing both in
  // exclusive-or mode would erase them.
  for (const Box& box : rectangles) {
    SCOPED_TRACE(box.name);
    expectXorOnBlankEqualsCopy([&] { drawRectangle(box); });
  }
}

TEST_F(RectangleRaster, DrawnTwiceInXorModeRestoresTheScreen) {
  setcolor(62);
  for (const Box& box : rectangles) {
    SCOPED_TRACE(box.name);
    expectXorTwiceRestores([&] { drawRectangle(box); }, 29);
  }
}

TEST_F(RectangleRaster, SmallLinesAndRectanglesAsPictures) {
  struct Case {
    void (*draw)(const Segment&);
    Segment points;
    int width, height;
    const char* picture;
  };
  // The rows follow from the ideal line: 0,0 to 5,1 is at 0.4 in column 2 and 0.6 in column 3, so
  // it steps down there. The line from -2,0 to 2,1 is at 0.5 in column 0, the first on the screen,
  // and the tie still goes to row 1: the choice depends on the real start at -2, not on where the
  // screen cuts the line.
  const std::vector<Case> cases = {
      {drawLine, {"shallow line", 0, 0, 5, 1}, 6, 2, "###...\n...###\n"},
      {drawLine, {"shallow line, two steps", 0, 0, 5, 2}, 6, 3, "##....\n..##..\n....##\n"},
      {drawLine, {"steep line", 0, 0, 1, 3}, 2, 4, "#.\n#.\n.#\n.#\n"},
      {drawLine, {"diagonal line", 0, 0, 2, 2}, 3, 3, "#..\n.#.\n..#\n"},
      // Halfway between two pixels, the one away from the start of the walk
      // (the end with the smaller coordinate along the longer axis).
      {drawLine, {"shallow tie", 0, 0, 2, 1}, 3, 2, "#..\n.##\n"},
      {drawLine, {"shallow tie, the other way round", 2, 1, 0, 0}, 3, 2, "#..\n.##\n"},
      {drawLine, {"shallow tie, rising", 0, 1, 2, 0}, 3, 2, ".##\n#..\n"},
      {drawLine, {"steep tie", 0, 0, 1, 2}, 2, 3, "#.\n.#\n.#\n"},
      {drawLine, {"steep tie, leaning left", 1, 0, 0, 2}, 2, 3, ".#\n#.\n#.\n"},
      {drawLine, {"two ties", 0, 0, 4, 2}, 5, 3, "#....\n.##..\n...##\n"},
      {drawLine, {"tie where the screen cuts the line", -2, 0, 2, 1}, 3, 2, "...\n###\n"},
      {drawRectangle, {"2x2 rectangle", 1, 1, 2, 2}, 4, 4, "....\n.##.\n.##.\n....\n"},
      {drawRectangle, {"3x3 rectangle", 1, 1, 3, 3}, 5, 5, ".....\n.###.\n.#.#.\n.###.\n.....\n"},
      {drawRectangle, {"point rectangle", 1, 1, 1, 1}, 3, 3, "...\n.#.\n...\n"},
      {drawRectangle, {"4x1 rectangle", 1, 1, 4, 1}, 6, 3, "......\n.####.\n......\n"},
  };
  // On a blank screen a pixel drawn once shows as set, while one drawn twice would come out as a
  // dot.
  setwritemode(XOR_PUT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.name);
    const Framebuffer drawn = drawnOnBlank([&] { c.draw(c.points); });
    EXPECT_EQ(pictureText(drawn, 0, 0, c.width, c.height), c.picture);
  }
}

// Random lines and rectangles, mostly near the screen, some at the int16
// edges: drawn in XOR mode and then again in reverse order, they vanish.
TEST_F(LineRaster, RandomFiguresVanishWhenDrawnAgainInXorMode) {
  const std::uint32_t seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> near(-200, 840), anywhere(-32768, 32767), colour(1, 63);
  auto coordinate = [&] { return random() % 4 == 0 ? anywhere(random) : near(random); };
  struct Drawn {
    bool isLine;
    int x1, y1, x2, y2, colour;
  };
  std::vector<Drawn> figures(400);
  for (Drawn& d : figures)
    d = {random() % 2 == 0, coordinate(), coordinate(), coordinate(), coordinate(), colour(random)};
  auto draw = [](const Drawn& d) {
    // Set on each call, as the second pass needs every figure in the colour of its first drawing.
    setcolor(d.colour);
    d.isLine ? line(d.x1, d.y1, d.x2, d.y2) : rectangle(d.x1, d.y1, d.x2, d.y2);
  };
  fillWithNoise(seed);
  const Framebuffer before = screen();
  setwritemode(XOR_PUT);
  for (const Drawn& d : figures) draw(d);
  // Keeps the test from passing for nothing: if no figure drew at all, the last comparison would
  // hold too.
  EXPECT_GT(differingPixels(screen(), before), 0);
  std::for_each(figures.rbegin(), figures.rend(), draw);
  EXPECT_EQ(differingPixels(screen(), before), 0);
}
