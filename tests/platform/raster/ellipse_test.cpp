/*
 * Checks the outlines and fills of ellipses in several independent ways. Outlines are held to
 * geometry: inside their box, close to the exact curve, symmetric and without gaps. Zero and tiny
 * radii are compared with small pictures. Outlines and filled ellipses are also compared with a
 * separate reference raster, and a fill is checked against the outline drawn for the same oval. An
 * Oval carries centre and radii through these checks, while the helpers read the drawn
 * Framebuffer, in which 0 is a blank pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/graphics_fixture.h"
#include "tests/support/picture.h"
#include "tests/support/reference_raster.h"

namespace {

using platform::Framebuffer;
using platform::ScreenHeight;
using platform::ScreenWidth;

struct Oval {
  int cx, cy, rx, ry;
};

std::string describe(const Oval& o) {
  return "centre " + std::to_string(o.cx) + "," + std::to_string(o.cy) + " radii " + std::to_string(o.rx) +
         "," + std::to_string(o.ry);
}

// Off-screen points count as not set, so callers may ask for neighbours and mirror points without
// a bounds test of their own.
bool set(const Framebuffer& fb, long long x, long long y) {
  return Framebuffer::onScreen(static_cast<int>(x), static_cast<int>(y)) &&
         fb.at(static_cast<int>(x), static_cast<int>(y)) != 0;
}

// Negative inside the ellipse, 0 on it and positive outside: the usual equation multiplied by the
// squares of both radii, so that it stays exact in integers. Radii of 30000 give terms near
// 8.1e17, which need long long. For a circle of radius 2 the offset 1,2 gives 4 + 16 - 16 = 4,
// just outside.
long long curve(const Oval& o, long long x, long long y) {
  const long long u = x - o.cx, v = y - o.cy, rx = o.rx, ry = o.ry;
  return u * u * ry * ry + v * v * rx * rx - rx * rx * ry * ry;
}

// The ideal ellipse passes through the 3x3 block around the pixel.
bool nearTheCurve(const Oval& o, int x, int y) {
  // A block with points on both sides of the curve is crossed by it, and a value of 0 counts for
  // both sides. For the circle of radius 2 the pixel at offset 1,2 gives 4 and its neighbour at
  // 1,1 gives -8, so the pixel passes.
  bool inside = false, outside = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const long long f = curve(o, x + dx, y + dy);
      inside = inside || f <= 0;
      outside = outside || f >= 0;
    }
  }
  return inside && outside;
}

std::vector<std::pair<int, int>> pixelsOf(const Framebuffer& fb) {
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (fb.at(x, y) != 0) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

// Every set pixel reachable from the first through 8-neighbours.
bool connected(const Framebuffer& fb, const std::vector<std::pair<int, int>>& pixels) {
  if (pixels.empty()) return true;
  std::vector<bool> seen(fb.pixels.size(), false);
  std::vector<std::pair<int, int>> todo = {pixels.front()};
  seen[static_cast<std::size_t>(pixels.front().second * ScreenWidth + pixels.front().first)] = true;
  std::size_t reached = 0;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    ++reached;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (!set(fb, x + dx, y + dy)) continue;
        const auto index = static_cast<std::size_t>((y + dy) * ScreenWidth + x + dx);
        if (seen[index]) continue;
        // Marked on being queued, not on being taken out. Otherwise several neighbours could queue
        // the same pixel, and reached would exceed the number of set pixels.
        seen[index] = true;
        todo.emplace_back(x + dx, y + dy);
      }
    }
  }
  return reached == pixels.size();
}

void expectWellFormedOutline(const Framebuffer& fb, const Oval& o) {
  const auto pixels = pixelsOf(fb);
  for (const auto& [x, y] : pixels) {
    ASSERT_TRUE(x >= o.cx - o.rx && x <= o.cx + o.rx && y >= o.cy - o.ry && y <= o.cy + o.ry)
        << "outside the box: " << x << "," << y;
    ASSERT_TRUE(nearTheCurve(o, x, y)) << "off the curve: " << x << "," << y;
    // A twin off the screen is excused: with the centre at 639, column 600 mirrors to 678.
    const int mirrorX = 2 * o.cx - x, mirrorY = 2 * o.cy - y;
    ASSERT_TRUE(set(fb, mirrorX, y) || !Framebuffer::onScreen(mirrorX, y))
        << "no left-right twin of " << x << "," << y;
    ASSERT_TRUE(set(fb, x, mirrorY) || !Framebuffer::onScreen(x, mirrorY))
        << "no top-bottom twin of " << x << "," << y;
  }
  EXPECT_TRUE(connected(fb, pixels)) << "the outline has a gap";
}

// Suits just those ovals whose four extreme points are on the screen, as set is false beyond it.
void expectTouchesItsBox(const Framebuffer& fb, const Oval& o) {
  EXPECT_TRUE(set(fb, o.cx - o.rx, o.cy)) << "left side";
  EXPECT_TRUE(set(fb, o.cx + o.rx, o.cy)) << "right side";
  EXPECT_TRUE(set(fb, o.cx, o.cy - o.ry)) << "top side";
  EXPECT_TRUE(set(fb, o.cx, o.cy + o.ry)) << "bottom side";
}

void drawEllipse(const Oval& o) { ellipse(o.cx, o.cy, 0, 360, o.rx, o.ry); }

constexpr std::uint8_t OutlineColour = 5, FillColour = 9;

// Every oval of the tables below, and random ones on and off the screen.
std::vector<Oval> everyOval() {
  std::vector<Oval> ovals = {
      {320, 240, 319, 239},
      {320, 240, 300, 20},
      {320, 240, 5, 230},
      {0, 0, 200, 100},
      {639, 479, 50, 400},
      {320, 30239, 30000, 30000},
      {-29700, 240, 30000, 200},
      {-20000, 240, 100, 100},
      {320, -200, 300, 100},
      {320, 240, 32767, 32767},
      {-32768, -32768, 32767, 32767},
      {200, 200, -17, -9},
      {100, 100, 30, 4},
      {100, 100, 3, 40},
      {200, 200, 60, 30},
  };
  // All 961 pairs of radii from 0 to 30, including the flat ovals and the single point.
  for (int rx = 0; rx <= 30; ++rx) {
    for (int ry = 0; ry <= 30; ++ry) ovals.push_back({100, 100, rx, ry});
  }
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> centre(-300, 940), radius(0, 700);
  for (int i = 0; i < 200; ++i)
    ovals.push_back({centre(random), centre(random), radius(random), radius(random)});
  return ovals;
}

}  // namespace

class EllipseRaster : public GraphicsFixture {};

TEST_F(EllipseRaster, OutlinesOfAllSmallRadiiAreSymmetricClosedAndTouchTheirBox) {
  for (int rx = 0; rx <= 30; ++rx) {
    for (int ry = 0; ry <= 30; ++ry) {
      const Oval o{100, 100, rx, ry};
      SCOPED_TRACE(describe(o));
      const Framebuffer drawn = drawnOnBlank([&] { drawEllipse(o); });
      expectWellFormedOutline(drawn, o);
      expectTouchesItsBox(drawn, o);
      // A failed ASSERT leaves just the helper it is in, so the loop has to stop itself; otherwise
      // one cause could be reported for hundreds of ovals.
      if (HasFailure()) return;
    }
  }
}

TEST_F(EllipseRaster, LargeAndClippedOutlinesStayWellFormed) {
  // Each of these shows one unbroken piece on the screen, which the gap check requires; an oval
  // cut into two arcs would fail it. The oval centred at 320,30239 has its top at row 239, and the
  // one at -29700,240 its right end at column 300.
  const std::vector<Oval> ovals = {
      {320, 240, 319, 239}, {320, 240, 300, 20},        {320, 240, 5, 230},        {0, 0, 200, 100},
      {639, 479, 50, 400},  {320, 30239, 30000, 30000}, {-29700, 240, 30000, 200},
  };
  for (const Oval& o : ovals) {
    SCOPED_TRACE(describe(o));
    const Framebuffer drawn = drawnOnBlank([&] { drawEllipse(o); });
    expectWellFormedOutline(drawn, o);
    EXPECT_FALSE(pixelsOf(drawn).empty());
  }
}

TEST_F(EllipseRaster, OutlinesAwayFromTheScreenDrawNothing) {
  // Two end left of the screen, at columns -19900 and -1, and one ends above it at row -100. The
  // one with radii 32767 around 320,240 encloses the screen without touching it.
  const std::vector<Oval> ovals = {
      {-20000, 240, 100, 100},
      {320, -200, 300, 100},
      {320, 240, 32767, 32767},
      {-32768, -32768, 32767, 32767},
  };
  for (const Oval& o : ovals) {
    SCOPED_TRACE(describe(o));
    EXPECT_TRUE(pixelsOf(drawnOnBlank([&] { drawEllipse(o); })).empty());
  }
}

TEST_F(EllipseRaster, ZeroRadiiGiveStraightLinesAndAPoint) {
  struct Case {
    Oval oval;
    int width, height;
    const char* picture;
  };
  const std::vector<Case> cases = {
      {{3, 1, 0, 0}, 7, 3, ".......\n...#...\n.......\n"},
      {{3, 1, 3, 0}, 7, 3, ".......\n#######\n.......\n"},
      {{1, 2, 0, 2}, 3, 5, ".#.\n.#.\n.#.\n.#.\n.#.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.oval));
    const Framebuffer drawn = drawnOnBlank([&] { drawEllipse(c.oval); });
    EXPECT_EQ(pictureText(drawn, 0, 0, c.width, c.height), c.picture);
    // With one radius 0, as in these cases, the line has twice the other radius plus 1 pixels: 7
    // for radius 3. The count also catches pixels outside the small picture.
    EXPECT_EQ(pixelsOf(drawn).size(), static_cast<std::size_t>(2 * (c.oval.rx + c.oval.ry) + 1));
  }
}

TEST_F(EllipseRaster, RadiusTwoCircleAsAPicture) {
  const Framebuffer outline = drawnOnBlank([] { ellipse(3, 3, 0, 360, 2, 2); });
  EXPECT_EQ(pictureText(outline, 0, 0, 7, 7),
            ".......\n..###..\n.#...#.\n.#...#.\n.#...#.\n..###..\n.......\n");
  const Framebuffer filled = drawnOnBlank([] { fillellipse(3, 3, 2, 2); });
  EXPECT_EQ(pictureText(filled, 0, 0, 7, 7),
            ".......\n..###..\n.#####.\n.#####.\n.#####.\n..###..\n.......\n");
}

TEST_F(EllipseRaster, NegativeRadiiCountAsTheirSize) {
  const Framebuffer positive = drawnOnBlank([] { ellipse(200, 200, 0, 360, 17, 9); });
  const Framebuffer negative = drawnOnBlank([] { ellipse(200, 200, 0, 360, -17, -9); });
  EXPECT_EQ(differingPixels(positive, negative), 0);
}

TEST_F(EllipseRaster, TheReferenceRasterGivesTheSameOutlines) {
  setcolor(OutlineColour);
  for (const Oval& o : everyOval()) {
    SCOPED_TRACE(describe(o));
    expectSameAsReference(
        [&] { drawEllipse(o); },
        [&](Framebuffer& fb) { reference::ellipse(fb, o.cx, o.cy, o.rx, o.ry, OutlineColour); });
    if (HasFailure()) return;
  }
}

TEST_F(EllipseRaster, TheReferenceRasterGivesTheSameFilledEllipses) {
  setcolor(OutlineColour);
  setfillstyle(SOLID_FILL, FillColour);
  for (const Oval& o : everyOval()) {
    SCOPED_TRACE(describe(o));
    expectSameAsReference([&] { fillellipse(o.cx, o.cy, o.rx, o.ry); },
                          [&](Framebuffer& fb) {
                            reference::filledEllipse(fb, o.cx, o.cy, o.rx, o.ry, OutlineColour, FillColour);
                          });
    if (HasFailure()) return;
  }
}

// The outline of fillellipse is ellipse's, in the current colour; everything
// between its left and right ends on a row is fill.
TEST_F(EllipseRaster, FilledEllipseIsTheOutlineAroundTheFill) {
  // All of these lie wholly on the screen, so the ends found on each row are the outline's real
  // ends.
  const std::vector<Oval> ovals = {{100, 100, 0, 0},  {100, 100, 2, 2},     {100, 100, 30, 4},
                                   {100, 100, 3, 40}, {320, 240, 319, 239}, {200, 200, 60, 30}};
  for (const Oval& o : ovals) {
    SCOPED_TRACE(describe(o));
    setcolor(OutlineColour);
    const Framebuffer outline = drawnOnBlank([&] { drawEllipse(o); });
    setfillstyle(SOLID_FILL, FillColour);
    const Framebuffer filled = drawnOnBlank([&] { fillellipse(o.cx, o.cy, o.rx, o.ry); });
    int wrong = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
      // On a row without outline these stay crossed, so no column lies between them and the whole
      // row must be blank.
      int left = ScreenWidth, right = -1;
      for (int x = 0; x < ScreenWidth; ++x) {
        if (outline.at(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
      for (int x = 0; x < ScreenWidth; ++x) {
        const bool onOutline = outline.at(x, y) != 0;
        const bool between = x > left && x < right;
        // The outline wins over the fill, since near the top of an oval several outline pixels can
        // lie between the row's ends. On the middle row of the oval with radii 2, columns 98 and
        // 102 must be 5 and columns 99 to 101 must be 9.
        const std::uint8_t expected = onOutline ? OutlineColour : between ? FillColour : 0;
        wrong += filled.at(x, y) != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}
