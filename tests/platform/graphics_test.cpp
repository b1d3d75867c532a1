/*
 * Checks the drawing library's calls through the pixels they store and the notices they send to
 * the host. Most tests use a fixture that has already entered graphics mode, while the startup
 * tests install a host of their own and call initgraph themselves. The figures from everyFigure
 * are run under different modes, colours and states, and many checks draw the same figure twice,
 * since that tells storing from exclusive-or.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/host/host.h"
#include "tests/support/graphics_fixture.h"

namespace {

bool blank(const platform::Framebuffer& fb) {
  return std::all_of(fb.pixels.begin(), fb.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

struct Figure {
  // Names the figure in failure messages, and lets a test skip figures by name.
  const char* name;
  std::function<void()> draw;
};

const std::vector<Figure>& everyFigure() {
  // The coordinates are fixed, so a second call covers exactly the same pixels as the first.
  static const std::vector<Figure> figures = {
      {"line", [] { line(10, 10, 60, 30); }},
      {"rectangle", [] { rectangle(10, 10, 60, 30); }},
      {"ellipse", [] { ellipse(100, 100, 0, 360, 30, 20); }},
      {"fillellipse", [] { fillellipse(100, 100, 30, 20); }},
      {"outtextxy", [] { outtextxy(50, 50, "Draw"); }},
  };
  return figures;
}

}  // namespace

using GraphicsLibrary = GraphicsFixture;

TEST_F(GraphicsLibrary, InitgraphChoosesVgaAndClearsTheScreen) {
  closegraph();
  platform::useHeadlessHost();
  // Leaves something on the screen, so that finding it blank later shows initgraph cleared it.
  screen().pixels.fill(9);
  int driver = DETECT;
  int mode = -1;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_TRUE(blank(screen()));
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
}

TEST_F(GraphicsLibrary, StartsInCopyModeWithWhiteLinesAndSolidWhiteFill) {
  line(10, 10, 20, 10);
  line(10, 10, 20, 10);
  // In exclusive-or mode the second line would have cancelled the first and left 0.
  EXPECT_EQ(getpixel(15, 10), 63u) << "a second line in copy mode keeps the colour";
  fillellipse(100, 100, 5, 5);
  EXPECT_EQ(getpixel(100, 100), 63u);
  EXPECT_EQ(getpixel(105, 100), 63u);
}

TEST_F(GraphicsLibrary, WriteModeAcceptsOnlyCopyAndXor) {
  struct Case {
    std::vector<int> modes;
    bool xorExpected;
  };
  const std::vector<Case> cases = {
      {{XOR_PUT}, true},      {{XOR_PUT, 2}, true}, {{XOR_PUT, -1}, true}, {{XOR_PUT, COPY_PUT}, false},
      {{COPY_PUT, 7}, false}, {{5}, false},
  };
  for (const Case& c : cases) {
    // Each case starts from copy mode. An unknown mode must leave the current one alone, so
    // {XOR_PUT, 2} stays exclusive-or and {5} stays copy.
    setwritemode(COPY_PUT);
    for (const int mode : c.modes) setwritemode(mode);
    setcolor(12);
    const platform::Framebuffer once = drawnOnBlank([] {
      line(5, 5, 40, 9);
      rectangle(50, 50, 60, 70);
    });
    // The first drawing is still on the screen, so this repeat either cancels it or leaves it
    // unchanged.
    line(5, 5, 40, 9);
    rectangle(50, 50, 60, 70);
    SCOPED_TRACE("last mode " + std::to_string(c.modes.back()));
    if (c.xorExpected) {
      EXPECT_TRUE(blank(screen()));
    } else {
      EXPECT_EQ(screen(), once);
    }
  }
}

TEST_F(GraphicsLibrary, EllipsesAndTextStoreEvenInXorMode) {
  setwritemode(XOR_PUT);
  setcolor(14);
  setfillstyle(SOLID_FILL, 14);
  for (const Figure& figure : everyFigure()) {
    const std::string name = figure.name;
    // These two do follow the write mode, so drawing them twice would blank the screen.
    if (name == "line" || name == "rectangle") continue;
    SCOPED_TRACE(name);
    const platform::Framebuffer once = drawnOnBlank(figure.draw);
    EXPECT_FALSE(blank(once));
    figure.draw();
    EXPECT_EQ(screen(), once);
  }
}

TEST_F(GraphicsLibrary, FiguresDrawInTheCurrentColour) {
  setcolor(60);
  for (const Figure& figure : everyFigure()) {
    SCOPED_TRACE(figure.name);
    // Filling has its own colour, separate from setcolor, so both are set to 60.
    setfillstyle(SOLID_FILL, 60);
    const platform::Framebuffer drawn = drawnOnBlank(figure.draw);
    EXPECT_TRUE(
        std::all_of(drawn.pixels.begin(), drawn.pixels.end(), [](auto p) { return p == 0 || p == 60; }));
    EXPECT_FALSE(blank(drawn));
  }
}

TEST_F(GraphicsLibrary, ColourValuesKeepSixBits) {
  // 64 + 5 is binary 1000101, and its low six bits are 5.
  setcolor(64 + 5);
  EXPECT_EQ(getcolor(), 5);
  line(0, 0, 3, 0);
  EXPECT_EQ(getpixel(2, 0), 5u);
}

TEST_F(GraphicsLibrary, EmptyFillLeavesTheInteriorBlank) {
  setcolor(7);
  setfillstyle(EMPTY_FILL, 7);
  // With 3 everywhere beforehand, a 0 at the centre shows that an empty fill writes the background
  // instead of skipping the interior.
  screen().pixels.fill(3);
  fillellipse(100, 100, 10, 10);
  EXPECT_EQ(getpixel(100, 100), 0u);
  EXPECT_EQ(getpixel(110, 100), 7u);
}

TEST_F(GraphicsLibrary, ClearDeviceBlanksTheScreen) {
  fillWithNoise(3);
  cleardevice();
  EXPECT_TRUE(blank(screen()));
}

TEST_F(GraphicsLibrary, GetpixelIsZeroOffTheScreen) {
  // No pixel on the screen is 0 now, so a 0 can come only from the range check.
  screen().pixels.fill(21);
  EXPECT_EQ(getpixel(639, 479), 21u);
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-32768, 32767}}) {
    EXPECT_EQ(getpixel(x, y), 0u) << x << "," << y;
  }
}

TEST_F(GraphicsLibrary, FiguresAfterClosegraphDrawNothing) {
  closegraph();
  for (const Figure& figure : everyFigure()) figure.draw();
  cleardevice();
  EXPECT_EQ(getpixel(10, 10), 0u);
  EXPECT_TRUE(blank(screen()));
}

TEST(GraphicsStartup, FailureReportsTheHostsReason) {
  platform::HeadlessOptions options;
  options.display = false;
  platform::useHeadlessHost(options);
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  // Kept in a variable because reading the result resets it to grOk.
  const int code = graphresult();
  EXPECT_EQ(code, grNotDetected);
  EXPECT_STREQ(grapherrormsg(code), "no display");
  EXPECT_EQ(graphresult(), grOk) << "reading the code clears it";
  for (const Figure& figure : everyFigure()) figure.draw();
  EXPECT_TRUE(blank(platform::currentHost().framebuffer()));
  closegraph();
}

namespace {

// Counts presentations, to see that each figure asks for one.
class CountingHost final : public platform::Host {
 public:
  // Reports success, so initgraph enters graphics mode without a real screen.
  platform::Result<void> openScreen() override { return {}; }
  void closeScreen() override { ++closes; }
  void screenChanged() override { ++changes; }
  void beginPass() override {}
  void waitForByte() override {}
  int changes = 0;
  int closes = 0;
};

}  // namespace

TEST(GraphicsStartup, EveryFigurePresentsOnceAndOnlyInGraphicsMode) {
  auto owned = std::make_unique<CountingHost>();
  // Taken before ownership moves to the library; the counters are read through it until another
  // host is installed.
  CountingHost& host = *owned;
  platform::installHost(std::move(owned));
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  for (const Figure& figure : everyFigure()) {
    // Read afresh for each figure, so presentations made by initgraph or earlier figures do not
    // count.
    const int before = host.changes;
    figure.draw();
    EXPECT_EQ(host.changes, before + 1) << figure.name;
  }
  closegraph();
  closegraph();
  EXPECT_EQ(host.closes, 1) << "closegraph leaves graphics mode once";
  const int closed = host.changes;
  for (const Figure& figure : everyFigure()) figure.draw();
  EXPECT_EQ(host.changes, closed);
  // Replaces the counting host so that it does not stay installed for later tests; host must not
  // be used after this.
  platform::useHeadlessHost();
}
