/*
 * Checks that the record of damaged tiles misses no changed pixel and does not grow needlessly.
 * Figures are drawn on a copy of a noise picture that holds an empty Damage; the pictures before
 * and after are then compared pixel by pixel, and each difference must be covered. The mouse
 * cursor is checked the same way with a Damage of its own. The remaining tests mark a Damage
 * directly and look at its tiles or at the areas collected from them.
 */
#include "platform/raster/damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/mouse_driver.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/raster.h"

namespace {

using platform::Area;
using platform::Damage;
using platform::Framebuffer;
using platform::Plot;
using platform::ScreenHeight;
using platform::ScreenWidth;

using Figure = std::function<void(Framebuffer&)>;

// The mask keeps values in 0 to 63, and the same seed gives the same picture on each call.
std::unique_ptr<Framebuffer> noise(std::uint32_t seed) {
  auto picture = std::make_unique<Framebuffer>();
  std::mt19937 random(seed);
  for (std::uint8_t& pixel : picture->pixels) pixel = static_cast<std::uint8_t>(random() & 0x3F);
  return picture;
}

// The first pixels that changed from before to after but are not damaged.
std::string undamagedChanges(const Framebuffer& before, const Framebuffer& after, const Damage& damage) {
  std::ostringstream missed;
  int count = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // Only misses count: a tile may well cover pixels that did not change. Storing the value
      // already there is no change, which is why the picture under the figure matters.
      if (before.at(x, y) == after.at(x, y) || damage.covers(x, y)) continue;
      if (count++ < 5) missed << " " << x << "," << y;
    }
  }
  return missed.str();
}

// Draws on noise, so that stores show too, into a framebuffer that records.
std::string damageProblem(const Figure& figure) {
  // Made on the first call and shared by the later ones; figures draw on the copy, so it stays as
  // it was.
  static const std::unique_ptr<Framebuffer> before = noise(7);
  auto after = std::make_unique<Framebuffer>(*before);
  after->damage = Damage{};
  figure(*after);
  return undamagedChanges(*before, *after, after->damage);
}

// Coordinates from far off the screen to far past it, in the 16-bit range.
int coordinate(std::mt19937& random, int size) {
  // Of four draws, on average, one spans -32768 to 32767, one runs from a screen before to a
  // screen after (-640 to 1279 for size 640), and two fall on the screen.
  switch (random() % 4) {
    case 0:
      return static_cast<int>(random() % 65536) - 32768;
    case 1:
      return static_cast<int>(random() % (3 * size)) - size;
    default:
      return static_cast<int>(random() % size);
  }
}

std::vector<std::pair<std::string, Figure>> randomFigures(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::pair<std::string, Figure>> figures;
  for (int i = 0; i < count; ++i) {
    const int a = coordinate(random, ScreenWidth), b = coordinate(random, ScreenHeight);
    const int c = coordinate(random, ScreenWidth), d = coordinate(random, ScreenHeight);
    const Plot plot = random() % 2 == 0 ? Plot::Xor : Plot::Copy;
    // Never 0, as exclusive-or with 0 would change nothing and so test nothing.
    const auto colour = static_cast<std::uint8_t>(1 + random() % 63);
    std::ostringstream name;
    name << a << "," << b << " " << c << "," << d;
    // Takes the five kinds in turn. The closures copy their numbers, since they run after this
    // loop has ended.
    switch (i % 5) {
      case 0:
        figures.emplace_back("line " + name.str(),
                             [=](Framebuffer& fb) { platform::rasterLine(fb, a, b, c, d, colour, plot); });
        break;
      case 1:
        figures.emplace_back("rectangle " + name.str(), [=](Framebuffer& fb) {
          platform::rasterRectangle(fb, a, b, c, d, colour, plot);
        });
        break;
      case 2:
        // The remainder keeps the sign, so the radii run from -399 to 399 and from -299 to 299:
        // negative ones are tried too.
        figures.emplace_back("ellipse " + name.str(), [=](Framebuffer& fb) {
          platform::rasterEllipse(fb, a, b, c % 400, d % 300, colour);
        });
        break;
      case 3:
        figures.emplace_back("filled ellipse " + name.str(), [=](Framebuffer& fb) {
          platform::rasterFilledEllipse(fb, a, b, c % 400, d % 300, colour, colour ^ 1);
        });
        break;
      default:
        figures.emplace_back("text " + name.str(), [=](Framebuffer& fb) {
          platform::rasterText(fb, a % 700, b % 500, "Hi, X!", colour);
        });
        break;
    }
  }
  return figures;
}

TEST(Damage, EveryPixelARasterChangesIsDamaged) {
  const std::vector<std::pair<std::string, Figure>> edges = {
      {"steep line", [](Framebuffer& fb) { platform::rasterLine(fb, 300, 0, 360, 479, 5, Plot::Xor); }},
      {"shallow line", [](Framebuffer& fb) { platform::rasterLine(fb, 0, 100, 639, 180, 5, Plot::Xor); }},
      {"line with halves",
       [](Framebuffer& fb) { platform::rasterLine(fb, 100, 100, 300, 298, 5, Plot::Xor); }},
      {"line rising left", [](Framebuffer& fb) { platform::rasterLine(fb, 639, 0, 0, 479, 5, Plot::Copy); }},
      {"one pixel", [](Framebuffer& fb) { platform::rasterLine(fb, 639, 479, 639, 479, 5, Plot::Xor); }},
      {"clipped line",
       [](Framebuffer& fb) { platform::rasterLine(fb, -3000, -2000, 3000, 2500, 5, Plot::Xor); }},
      {"frame past the corner",
       [](Framebuffer& fb) { platform::rasterRectangle(fb, -20, -20, 700, 500, 5, Plot::Xor); }},
      {"frame", [](Framebuffer& fb) { platform::rasterRectangle(fb, 200, 280, 300, 200, 5, Plot::Xor); }},
      {"handle", [](Framebuffer& fb) { platform::rasterRectangle(fb, 100, 100, 106, 106, 5, Plot::Xor); }},
      {"ellipse", [](Framebuffer& fb) { platform::rasterEllipse(fb, 320, 240, 330, -250, 5); }},
  };
  for (const auto& [name, figure] : edges) EXPECT_EQ(damageProblem(figure), "") << name;
  for (const auto& [name, figure] : randomFigures(20240611, 2000)) {
    ASSERT_EQ(damageProblem(figure), "") << name << " (seed 20240611)";
  }
}

TEST(Damage, ShowsPixelsTheCursorCoversWhereverItIs) {
  const std::unique_ptr<Framebuffer> screen = noise(3);
  platform::MouseDriver mouse;
  Registers show{};
  // Function 1 of the mouse driver shows the pointer; it is requested before anything is drawn.
  show.ax = 1;
  mouse.request(show);
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {320, 240}, {639, 479}, {630, 5}, {3, 470}}) {
    mouse.placePointer(x, y);
    Framebuffer withCursor = *screen;
    mouse.drawCursor(withCursor);
    Damage damage;
    mouse.markCursor(damage);
    EXPECT_EQ(undamagedChanges(*screen, withCursor, damage), "") << x << "," << y;
  }
}

TEST(Damage, NothingOffTheScreenOrIgnoredIsMarked) {
  // These lie left of the screen, above and to the right of it, and below it. The last one starts
  // at row 480, the first row past the screen.
  Damage damage;
  damage.add(-50, 10, -1, 20);
  damage.addFrame(700, -90, 900, -10);
  damage.addLine(-500, 600, 2000, 900);
  damage.add(10, 480, 20, 600);
  EXPECT_TRUE(damage.empty());
  Damage ignored(Damage::Mode::Ignore);
  ignored.addAll();
  ignored.addLine(0, 0, 639, 479);
  EXPECT_TRUE(ignored.empty());
}

int damagedTiles(const Damage& damage) {
  int tiles = 0;
  for (int y = 0; y < ScreenHeight; y += Damage::TileHeight) {
    // One probe at each tile's top left corner is enough, as tiles are marked whole.
    for (int x = 0; x < ScreenWidth; x += Damage::TileWidth) tiles += damage.covers(x, y) ? 1 : 0;
  }
  return tiles;
}

// A long line or a large frame would otherwise show most of the screen.
TEST(Damage, LinesAndFramesMarkTilesAlongThemNotTheirBox) {
  constexpr int AllTiles = Damage::Columns * Damage::Bands;
  Damage diagonal;
  diagonal.addLine(0, 0, 639, 479);
  EXPECT_LT(damagedTiles(diagonal), AllTiles / 10);
  Damage frame;
  frame.addFrame(0, 0, 639, 479);
  // The top and bottom bands in full, plus the two end tiles of each band between them, so the
  // corner tiles are counted once.
  EXPECT_EQ(damagedTiles(frame), 2 * Damage::Columns + 2 * (Damage::Bands - 2));
}

TEST(Damage, AreasCoverTheDamagedTilesOnceEachAndJoinEqualBands) {
  std::mt19937 random(99);
  Damage damage;
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(random() % ScreenWidth), y = static_cast<int>(random() % ScreenHeight);
    damage.add(x, y, x + static_cast<int>(random() % 80), y + static_cast<int>(random() % 60));
  }
  std::vector<Area> areas;
  damage.collectAreas(areas);
  std::vector<int> covered(ScreenWidth * ScreenHeight, 0);
  for (const Area& area : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) ++covered[y * ScreenWidth + x];
    }
  }
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // A count of 2 would mean overlapping areas, and 0 on a damaged pixel a gap.
      ASSERT_EQ(covered[y * ScreenWidth + x], damage.covers(x, y) ? 1 : 0) << x << "," << y;
    }
  }
  Damage box;
  box.add(100, 50, 300, 200);
  // The vector still holds the earlier areas, so collectAreas has to replace them for the
  // comparison below to hold.
  box.collectAreas(areas);
  // The box grows outward to tile edges: columns 100 to 300 become 96 up to but not including 304,
  // and rows 50 to 200 become 48 up to 208. Its bands all have the same extent, so a single area
  // is expected.
  EXPECT_EQ(areas, (std::vector<Area>{{96, 48, 304, 208}}));
}

}  // namespace
