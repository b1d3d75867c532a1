/*
 * Checks that a figure cut by the screen's edge keeps exactly the pixels it has when drawn whole.
 * A table of draw functions is crossed with a table of shifts: in each write mode a figure is
 * drawn once unshifted, then once per shift on a blank screen, and the pictures are compared with
 * the shift undone. No expected pictures are stored, so the comparison rests on the unshifted
 * drawing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/graphics_fixture.h"
#include "tests/support/picture.h"

namespace {

using platform::Framebuffer;
using platform::ScreenHeight;
using platform::ScreenWidth;

// 75 glyphs, nearly the screen's width, so that shifts clip glyphs at
// every column.
const char* const text = "The quick brown fox jumps over the lazy dog, 0123456789 {}[]~ !@#$%^&*()_+|";

struct Figure {
  const char* name;
  std::function<void(int dx, int dy)> draw;  // at an offset
};

// Each lies wholly on the screen when not shifted.
const std::vector<Figure> figures = {
    {"shallow line", [](int dx, int dy) { line(20 + dx, 30 + dy, 610 + dx, 200 + dy); }},
    {"steep line", [](int dx, int dy) { line(600 + dx, 10 + dy, 400 + dx, 470 + dy); }},
    {"steep line, leaning right", [](int dx, int dy) { line(100 + dx, 10 + dy, 500 + dx, 470 + dy); }},
    {"diagonal line", [](int dx, int dy) { line(10 + dx, 470 + dy, 470 + dx, 10 + dy); }},
    {"line with halves", [](int dx, int dy) { line(100 + dx, 100 + dy, 300 + dx, 300 - 2 + dy); }},
    {"rectangle", [](int dx, int dy) { rectangle(5 + dx, 7 + dy, 630 + dx, 470 + dy); }},
    {"ellipse", [](int dx, int dy) { ellipse(320 + dx, 240 + dy, 0, 360, 300, 220); }},
    {"thin ellipse", [](int dx, int dy) { ellipse(320 + dx, 240 + dy, 0, 360, 310, 3); }},
    {"filled ellipse", [](int dx, int dy) { fillellipse(320 + dx, 240 + dy, 200, 150); }},
    {"text", [](int dx, int dy) { outtextxy(8 + dx, 8 + dy, text); }},
};

struct Shift {
  int dx, dy;
};

// The large shifts push figures towards each side and corner. The shift -7,3 cuts off very little,
// moving the rectangle's left side from column 5 to -2.
const std::vector<Shift> shifts = {{-300, 0},  {300, 0},    {0, -200},   {0, 200}, {-300, -200},
                                   {300, 200}, {-300, 200}, {300, -200}, {-7, 3},  {-1, -1}};

// Where the shifted screen and the original overlap the pixels must agree;
// elsewhere the shifted figure has nothing.
int pixelsChangedByClipping(const Framebuffer& original, const Framebuffer& shifted, const Shift& s) {
  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // Undoes the shift: with dx = -300, column 0 must show what column 300 had, while column 340
      // maps to 640, off the screen, and must be blank. That holds because no figure reaches off
      // the screen before the shift.
      const int sourceX = x - s.dx, sourceY = y - s.dy;
      const std::uint8_t expected =
          Framebuffer::onScreen(sourceX, sourceY) ? original.at(sourceX, sourceY) : 0;
      wrong += shifted.at(x, y) != expected;
    }
  }
  return wrong;
}

}  // namespace

class Clipping : public GraphicsFixture {};

TEST_F(Clipping, ShiftingAFigurePartlyOffTheScreenKeepsItsOnScreenPixels) {
  for (const int mode : {COPY_PUT, XOR_PUT}) {
    // Set before the original is drawn, so that both pictures are made in the same mode.
    setwritemode(mode);
    for (const Figure& figure : figures) {
      const Framebuffer original = drawnOnBlank([&] { figure.draw(0, 0); });
      for (const Shift& s : shifts) {
        SCOPED_TRACE(std::string(figure.name) + " shifted by " + std::to_string(s.dx) + "," +
                     std::to_string(s.dy) + (mode == XOR_PUT ? " in xor mode" : ""));
        const Framebuffer shifted = drawnOnBlank([&] { figure.draw(s.dx, s.dy); });
        EXPECT_EQ(pixelsChangedByClipping(original, shifted, s), 0);
      }
    }
  }
}
