/*
 * Checks what outtextxy leaves in the framebuffer. Most tests draw on a blank screen through
 * drawnOnBlank and then either read a region back as text, where '#' marks a drawn pixel, or count
 * the pixels that differ between two framebuffers. Glyphs are taken to fill cells of 8x8 pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/graphics_fixture.h"
#include "tests/support/picture.h"

namespace {

using platform::Framebuffer;

constexpr int cellX = 40, cellY = 24;

std::string cellText(const Framebuffer& fb, int x, int y) { return pictureText(fb, x, y, 8, 8); }

}  // namespace

class TextRaster : public GraphicsFixture {};

TEST_F(TextRaster, EveryPrintableGlyphIsDistinctAndStaysInItsCell) {
  std::set<std::string> glyphs;
  for (int c = 32; c <= 126; ++c) {
    const char text[] = {static_cast<char>(c), '\0'};
    SCOPED_TRACE(std::string("character ") + text);
    const Framebuffer drawn = drawnOnBlank([&] { outtextxy(cellX, cellY, text); });
    const std::string cell = cellText(drawn, cellX, cellY);
    // This square is the cell plus a margin of 8 pixels on each side. It contains the cell, so
    // equal counts of '#' mean that the margin is blank.
    const std::string around = pictureText(drawn, cellX - 8, cellY - 8, 24, 24);
    EXPECT_EQ(std::count(around.begin(), around.end(), '#'), std::count(cell.begin(), cell.end(), '#'))
        << "pixels outside the 8x8 cell";
    EXPECT_EQ(cell.find('#') == std::string::npos, c == ' ') << cell;
    glyphs.insert(cell);
  }
  // Codes 32 to 126 are 95 characters; the set drops duplicates, so two glyphs alike would leave
  // fewer.
  EXPECT_EQ(glyphs.size(), 95u);
}

TEST_F(TextRaster, AStringIsItsGlyphsSideBySide) {
  const std::string text = "Alt-L 42!";
  const Framebuffer whole = drawnOnBlank([&] { outtextxy(cellX, cellY, text.c_str()); });
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string one(1, text[i]);
    const Framebuffer single = drawnOnBlank([&] { outtextxy(cellX, cellY, one.c_str()); });
    const int x = cellX + 8 * static_cast<int>(i);
    EXPECT_EQ(cellText(whole, x, cellY), cellText(single, cellX, cellY)) << "character " << i;
  }
  // The two cells after the last character must stay blank.
  EXPECT_EQ(pictureText(whole, cellX + 8 * static_cast<int>(text.size()), cellY, 16, 8).find('#'),
            std::string::npos);
}

TEST_F(TextRaster, CharactersOutsidePrintableAsciiAreBlankButTakeTheirPlace) {
  // The literal is in two pieces because an A straight after \xff would be read as another hex
  // digit of that escape.
  const Framebuffer drawn = drawnOnBlank([] {
    outtextxy(cellX, cellY,
              "\x01\x7f\xff"
              "A");
  });
  EXPECT_EQ(pictureText(drawn, cellX, cellY, 24, 8).find('#'), std::string::npos);
  // Three blank cells of 8 pixels put the A 24 pixels to the right.
  const Framebuffer alone = drawnOnBlank([] { outtextxy(cellX + 24, cellY, "A"); });
  EXPECT_EQ(differingPixels(drawn, alone), 0);
}

// On a ground of 3, a pixel of any third value would show that the text had been mixed with what
// lay under it or had cleared its cell.
TEST_F(TextRaster, TextReplacesThePixelsUnderItsSetPixelsOnly) {
  screen().pixels.fill(3);
  setcolor(12);
  outtextxy(cellX, cellY, "I");
  int drawnPixels = 0;
  for (int y = cellY; y < cellY + 8; ++y) {
    for (int x = cellX; x < cellX + 8; ++x) {
      const unsigned value = getpixel(x, y);
      EXPECT_TRUE(value == 3 || value == 12) << x << "," << y;
      drawnPixels += value == 12;
    }
  }
  EXPECT_GT(drawnPixels, 0);
}

TEST_F(TextRaster, EmptyAndFarAwayTextDrawsNothing) {
  // Four characters are 32 pixels wide and 8 high, so x = -32 and y = -8 end just before the
  // screen, while 640 and 480 start just past it. The last two places use the limits of a 16-bit
  // coordinate.
  const std::vector<std::pair<int, int>> places = {{-32, 0}, {640, 0},         {0, -8},
                                                   {0, 480}, {-32768, -32768}, {32767, 100}};
  for (const auto& [x, y] : places) {
    // The captures make plain variables of x and y, since a structured binding cannot be captured
    // by name before C++20.
    const Framebuffer drawn = drawnOnBlank([x = x, y = y] { outtextxy(x, y, "WWWW"); });
    EXPECT_EQ(differingPixels(drawn, Framebuffer{}), 0) << x << "," << y;
  }
  EXPECT_EQ(differingPixels(drawnOnBlank([] { outtextxy(10, 10, ""); }), Framebuffer{}), 0);
}
